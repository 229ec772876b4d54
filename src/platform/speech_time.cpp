/*
 * Estimates how long a text takes to say and how much of it has been heard by a given time. Every
 * UTF-8 character counts as one, except runs of digits: numberAt reads a number and counts the
 * letters and spaces of its English words through numberWordsLength and belowThousand.
 * spokenLengthOf adds these up over a prefix of the text. msForLength turns a count into
 * milliseconds at a words-per-minute rate; speechDurationMs applies it to the whole text, and
 * heardPart applies it to ever longer prefixes that end at a word.
 */
#include "platform/speech_time.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace tarvex::platform {

namespace {

// Indexed directly by a value below twenty; belowThousand also indexes it with the hundreds digit.
constexpr const char* smallNumbers[] = {"zero",    "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. The first two entries are never read, because values below twenty go
// to smallNumbers.
constexpr const char* tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

struct Scale {
    uint64_t value;
    const char* name;
};
// Largest first, so numberWordsLength names the highest scale that fits before the smaller ones;
// each name carries its own leading space.
constexpr Scale scales[] = {{1000000000000ULL, " trillion"}, {1000000000ULL, " billion"},
                            {1000000ULL, " million"},        {1000ULL, " thousand"}};

// The characters of the English words for a number below one thousand.
int32_t belowThousand(uint64_t n) {
    // Example: 345 counts "three" (5) + " hundred" (8) + " and " (5) + "forty" (5) + " five" (5) =
    // 28.
    int32_t length = 0;
    if (n >= 100) {
        length += static_cast<int32_t>(std::char_traits<char>::length(smallNumbers[n / 100])) + 8;  // " hundred"
        n %= 100;
        if (n == 0) return length;
        length += 5;  // " and "
    }
    if (n < 20) return length + static_cast<int32_t>(std::char_traits<char>::length(smallNumbers[n]));
    length += static_cast<int32_t>(std::char_traits<char>::length(tens[n / 10]));
    if (n % 10 != 0) length += 1 + static_cast<int32_t>(std::char_traits<char>::length(smallNumbers[n % 10]));
    return length;
}

// Divides n by each scale it reaches, counts the quotient's words recursively and puts one space
// between groups; 5000 gives 4 + 9 = 13. A remainder below a thousand follows after a space with
// no "and", so 1005 counts as "one thousand five", 17.
int32_t numberWordsLength(uint64_t n) {
    if (n < 1000) return belowThousand(n);
    int32_t length = 0;
    for (const Scale& scale : scales) {
        if (n < scale.value) continue;
        if (length > 0) length += 1;
        length += numberWordsLength(n / scale.value) + static_cast<int32_t>(std::char_traits<char>::length(scale.name));
        n %= scale.value;
    }
    if (n > 0) length += 1 + belowThousand(n);
    return length;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number starting at `at`: digits, optionally in groups of three after
// commas ("32,500"). Sets `end` past it and returns its spoken length.
int32_t numberAt(const std::string& text, size_t at, size_t& end) {
    end = at;
    uint64_t value = 0;
    int digits = 0;
    while (end < text.size() && isDigit(text[end])) {
        value = value * 10 + static_cast<uint64_t>(text[end++] - '0');
        ++digits;
    }
    // Comma groups are taken only after a lead of one to three digits, and each group must be
    // exactly three digits with no fourth after it. "32,500" becomes 32500 with end past the 0,
    // while "1,2345" stops after the 1.
    if (digits <= 3) {
        while (end + 3 < text.size() && text[end] == ',' && isDigit(text[end + 1]) && isDigit(text[end + 2]) &&
               isDigit(text[end + 3]) && (end + 4 >= text.size() || !isDigit(text[end + 4]))) {
            value = value * 1000 + static_cast<uint64_t>((text[end + 1] - '0') * 100 + (text[end + 2] - '0') * 10 +
                                                         (text[end + 3] - '0'));
            digits += 3;
            end += 4;
        }
    }
    // Long digit strings and leading zeros are read out digit by digit.
    if (digits > 15 || (digits > 1 && text[at] == '0')) {
        // Each digit is spelled on its own with a space between, and commas are skipped: "007"
        // counts "zero zero seven", 15. The value read above is used only when there are at most
        // 15 digits.
        int32_t length = 0;
        for (size_t i = at; i < end; ++i) {
            if (isDigit(text[i])) length += (length > 0 ? 1 : 0) + numberWordsLength(static_cast<uint64_t>(text[i] - '0'));
        }
        return length;
    }
    return numberWordsLength(value);
}

double charsPerSecond(int wordsPerMinute) {
    // Zero or less means the game's usual rate. The rate scales linearly, so 440 words a minute
    // gives 44.2 characters a second.
    if (wordsPerMinute <= 0) wordsPerMinute = gameSpeechRateWpm;
    return spokenCharsPerSecond * wordsPerMinute / gameSpeechRateWpm;
}

// Spoken length of text[0, end).
int32_t spokenLengthOf(const std::string& text, size_t end) {
    int32_t length = 0;
    size_t at = 0;
    while (at < end) {
        const char c = text[at];
        if (isDigit(c)) {
            size_t numberEnd = at;
            length += numberAt(text, at, numberEnd);
            at = numberEnd;
            // A decimal fraction is read "point" and digit by digit.
            if (at + 1 < end && text[at] == '.' && isDigit(text[at + 1])) {
                // A fraction is taken only when a digit follows the dot: ".25" adds " point" (6),
                // then 1 + 3 for "two" and 1 + 4 for "five".
                length += 6;  // " point"
                for (++at; at < end && isDigit(text[at]); ++at) length += 1 + numberWordsLength(static_cast<uint64_t>(text[at] - '0'));
            }
            continue;
        }
        // Counts every byte that is not a 10xxxxxx continuation byte, so a multi-byte character
        // counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;  // one per UTF-8 character
        ++at;
    }
    return length;
}

int32_t msForLength(int32_t length, int wordsPerMinute) {
    // Rounded to the nearest millisecond: the 28 characters of "three hundred and forty five" at
    // 220 words a minute give 28000 / 22.1 = 1267 ms.
    return static_cast<int32_t>(std::lround(length * 1000.0 / charsPerSecond(wordsPerMinute)));
}

}  // namespace

int32_t spokenLength(const std::string& text) { return spokenLengthOf(text, text.size()); }

int32_t speechDurationMs(const std::string& text, int wordsPerMinute) {
    return msForLength(spokenLength(text), wordsPerMinute);
}

std::string heardPart(const std::string& text, int32_t elapsedMs, int wordsPerMinute) {
    size_t heardEnd = 0;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        while (at < text.size() && text[at] != ' ') ++at;
        // Each word's end is timed from the start of the text, so a word counts as heard only once
        // everything up to it has had its time. Example: "go left" at 220 words a minute has "go"
        // end at 90 ms and the whole text end at 317 ms, so 100 ms gives "go".
        if (msForLength(spokenLengthOf(text, at), wordsPerMinute) > elapsedMs) break;
        heardEnd = at;
    }
    return text.substr(0, heardEnd);
}

}  // namespace tarvex::platform
