/*
 * Text helpers: spoken durations, ASCII case folding and UTF-8 encoding. Bytes 0x80 and above pass
 * through the case functions unchanged, so accented letters only match exactly.
 */
#include "core/text.h"

#include <cmath>
#include <cstdio>

namespace tarvex {

std::string timePhrase(int32_t ms) {
    const int32_t minutes = ms / 60000;
    const double seconds = std::fmod(static_cast<double>(ms), 60000.0) / 1000.0;
    char buffer[64];
    // Ten decimals are printed, then trailing zeros and a bare point are cut: 75500 ms gives 1
    // minute and 15.5 seconds, and 0 ms gives 0 seconds, since 0.0000000000 loses its zeros and
    // then its point.
    std::snprintf(buffer, sizeof buffer, "%.10f", seconds);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // Negative input has no minutes and fmod keeps the sign, so -1500 ms reads as -1.5 seconds.
    if (minutes <= 0) return text + " seconds";
    if (minutes == 1) return "1 minute and " + text + " seconds";
    return std::to_string(minutes) + " minutes and " + text + " seconds";
}

std::string toLower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The code point's range picks one to four bytes: U+00E9 becomes C3 A9, with its top bits after
// 110 and its low six bits after 10.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace tarvex
