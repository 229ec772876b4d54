#!/bin/sh
# The size limits of src/: no file longer than 450 lines, no function taking
# more than 8 parameters (a longer list wants an options record with named
# fields).
#
# Parameters are counted by a simple heuristic, good for this code's style:
# comments and string literals are dropped, then every "NAME(LIST)" that
# follows a type (a word, '*', '&' or '>' that is not a keyword such as
# return) and is followed by '{', ';', ':', "const", "override", "noexcept"
# or "->" is taken for a declaration or definition; its parameters are the
# items of LIST separated by commas outside (), <>, [] and {}. A variable
# initialised with more than 8 constructor arguments would be counted too.
#
# Usage: check_limits.sh [SRC_DIR]   (default: the src/ next to this script)
# Prints every breach and exits 1; exits 0 when there is none.
set -eu

src=${1:-$(dirname "$0")/../src}
if [ ! -d "$src" ]; then
    echo "check_limits: no folder $src" >&2
    exit 2
fi
max_lines=450
max_parameters=8

cd "$src"
find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort | perl -e '
    my ($max_lines, $max_parameters) = @ARGV;
    my $breaches = 0;
    my %keyword = map { $_ => 1 } qw(return else do case throw new delete sizeof co_return co_yield);
    while (my $file = <STDIN>) {
        chomp $file;
        open(my $in, "<", $file) or die "check_limits: $file: $!\n";
        my $text = do { local $/; <$in> };
        close $in;
        my $lines = ($text =~ tr/\n//);
        $lines += 1 if length($text) && substr($text, -1) ne "\n";
        if ($lines > $max_lines) {
            print "$file: $lines lines, more than $max_lines\n";
            $breaches++;
        }
        # Keep the newlines so that positions still give line numbers.
        $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27}{
            my $m = $&; $m =~ tr/\n//cd; $m eq "" ? " " : $m }gse;
        while ($text =~ /([\w>*&])\s+[*&]*\s*(~?[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*)\s*\(/g) {
            my ($before, $name) = ($1, $2);
            my $open = pos($text) - 1;
            my $start = $-[2];
            # The word before the name must not be a keyword.
            my $head = substr($text, 0, $start);
            next if $head =~ /(\w+)\s*[*&]*\s*$/ && $keyword{$1};
            next if $keyword{$name} || $name =~ /^(if|for|while|switch|catch)$/;
            # Walk to the matching parenthesis, splitting on top-level commas.
            my ($depth, $count, $i, $empty) = (0, 1, $open + 1, 1);
            my $len = length($text);
            for (; $i < $len; $i++) {
                my $c = substr($text, $i, 1);
                if ($c =~ /[(<\[{]/) { $depth++; }
                elsif ($c =~ /[)>\]}]/) { last if $depth == 0 && $c eq ")"; $depth-- if $depth > 0; }
                elsif ($c eq "," && $depth == 0) { $count++; }
                $empty = 0 if $c =~ /\S/;
            }
            next if $i >= $len;
            my $rest = substr($text, $i + 1, 80);
            next unless $rest =~ /^\s*(?:\{|;|:|const\b|override\b|noexcept\b|->)/;
            my $list = substr($text, $open + 1, $i - $open - 1);
            $count = 0 if $empty || $list =~ /^\s*void\s*$/;
            if ($count > $max_parameters) {
                my $line = (substr($text, 0, $start) =~ tr/\n//) + 1;
                print "$file:$line: $name takes $count parameters, more than $max_parameters\n";
                $breaches++;
            }
        }
    }
    exit($breaches > 0 ? 1 : 0);
' "$max_lines" "$max_parameters" && status=0 || status=$?
if [ "$status" -ne 0 ]; then
    echo "check_limits: src/ breaks the size limits"
    exit 1
fi
echo "check_limits: every file of $src is within $max_lines lines and every function within $max_parameters parameters"
