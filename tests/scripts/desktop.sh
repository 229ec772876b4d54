# A private desktop for tests of the real game, sourced by the scripts beside
# it: a virtual X display, a speech-dispatcher of its own that appends every
# text it is given to a file, and helpers to wait on what the game does.
# Everything lives in $work (made here) and is removed on exit, with the
# display, the speech server and the game ($game_pid) if they still run.

work=$(mktemp -d)
xvfb_pid=""
speech_pid=""
game_pid=""

# end_processes PID...: asks child processes to end and kills those still
# running 5 s later, so no clean-up waits for ever: speech-dispatcher can hang
# on SIGTERM while its output module is in the middle of a text.
end_processes() {
    (($#)) || return 0
    kill -TERM "$@" 2>/dev/null
    (sleep 5 && kill -KILL "$@" 2>/dev/null) >/dev/null 2>&1 &
    local killer=$!
    wait "$@" 2>/dev/null
    kill "$killer" 2>/dev/null
    wait "$killer" 2>/dev/null
}

desktop_cleanup() {
    [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null
    local pids=($game_pid $speech_pid $xvfb_pid)
    end_processes "${pids[@]}"
    # The speech server's output modules run in its process group.
    [[ -n "$speech_pid" ]] && kill -KILL -- "-$speech_pid" 2>/dev/null
    rm -rf "$work"
}
trap desktop_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$work"/*.stderr; do
        [[ -s "$log" ]] && { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
    done
    [[ -s "$work/spoken" ]] && { echo "--- spoken:" >&2; cat "$work/spoken" >&2; }
    exit 1
}

# within SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds;
# false when SECONDS pass first.
within() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.05
    done
}

# Starts a virtual display with no window manager and exports DISPLAY.
# Exit 77 (skipped) when Xvfb cannot start.
start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
    rm -f "$work/display"
    # Long auto-repeat delays, so a key held by a test never repeats.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 60000 -arinterval 60000 \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display_known() { [[ -s "$work/display" ]]; }
    if ! within 20 display_known; then
        echo "Xvfb could not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 77
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
}

stop_xvfb() {
    end_processes "$xvfb_pid"
    xvfb_pid=""
}

# Starts a speech-dispatcher that only this test talks to (its own
# configuration, socket and logs under $work) and exports SPEECHD_ADDRESS.
# Its one output module says each text as a slow voice would, 12 characters
# a second: it appends the text, one a line, to $work/spoken as it starts
# (with "stamped", each line starts with the time in seconds), and logs
# "start TEXT" and, once said to its end, "end TEXT" to $work/voice. A text
# cut off by the next one or a cancel is stopped before its end.
start_speech_server() {
    command -v speech-dispatcher >/dev/null || fail "speech-dispatcher is not installed"
    local conf=$work/speech
    mkdir -p "$conf/modules" "$conf/log"
    local print="printf '%s\\n'"
    [[ "${1:-}" == stamped ]] && print="printf '%s %s\\n' \$(date +%s.%N)"
    cat >"$conf/tap.sh" <<EOF
#!/bin/sh
$print "\$1" >> '$work/spoken'
printf 'start %s\\n' "\$1" >> '$work/voice'
sleep \$(awk -v n="\${#1}" 'BEGIN { printf "%.2f", n / 12 }')
printf 'end %s\\n' "\$1" >> '$work/voice'
EOF
    chmod +x "$conf/tap.sh"
    cat >"$conf/speechd.conf" <<EOF
LogLevel 3
AddModule "tap" "sd_generic" "tap.conf"
DefaultModule tap
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
    cat >"$conf/modules/tap.conf" <<EOF
GenericExecuteSynth "'$conf/tap.sh' \\'\$DATA\\'"
GenericDelimiters "\\x7f"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
EOF
    : >"$work/voice"
    : >"$work/spoken"
    # Job control gives the server and its modules a process group of their own.
    set -m
    speech-dispatcher --run-single --timeout 120 --config-dir "$conf" --log-dir "$conf/log" \
        --communication-method unix_socket --socket-path "$conf/socket" --pid-file "$conf/pid" \
        >"$conf/log/server.out" 2>&1 &
    speech_pid=$!
    set +m
    export SPEECHD_ADDRESS="unix_socket:$conf/socket"
    socket_ready() { [[ -S "$conf/socket" ]]; }
    within 20 socket_ready || { cat "$conf/log/server.out" >&2; fail "speech-dispatcher did not start"; }
}

# The lines spoken so far.
spoken_lines() { cat "$work/spoken"; }

# heard TEXT: a line spoken so far contains TEXT.
heard() { grep -qF -- "$1" "$work/spoken"; }

# heard_after N TEXT: a line after the first N lines contains TEXT.
heard_after() { tail -n +"$(($1 + 1))" "$work/spoken" | grep -qF -- "$2"; }

spoken_count() { wc -l <"$work/spoken"; }

# The game's window on the display, or nothing.
game_window() { xdotool search --name '^Tarvex, testing build 4$' 2>/dev/null | head -n1; }

# The game started in the background as $game_pid.
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }

# expect_exit_0 WHAT: the game ends by itself within 30 s of WHAT, with code 0.
expect_exit_0() {
    within 30 game_ended || fail "the game did not end after $1"
    wait "$game_pid"
    local code=$?
    game_pid=""
    [[ $code -eq 0 ]] || fail "the game ended with code $code after $1"
}
