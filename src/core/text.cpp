#include "core/text.h"

#include <cmath>
#include <cstdio>

namespace tarvex {

namespace {

// The 0x80..0x9F row of Windows-1252; 0 where the code page leaves a gap.
constexpr char16_t highRow[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The code point starting at text[at] and its length in bytes; 0xFFFD for a
// byte that starts no well-formed character (its length then 1).
char32_t decodeUtf8(std::string_view text, size_t at, size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    length = 1;
    if (lead < 0x80) return lead;
    size_t extra = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    if (at + extra >= text.size()) return 0xFFFD;
    for (size_t i = 1; i <= extra; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (next & 0x3F);
    }
    length = extra + 1;
    return code;
}

}  // namespace

std::string timePhrase(int32_t ms) {
    const int32_t minutes = ms / 60000;
    const double seconds = std::fmod(static_cast<double>(ms), 60000.0) / 1000.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10f", seconds);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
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

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) {
        char32_t code = c;
        if (c >= 0x80 && c < 0xA0) code = highRow[c - 0x80] != 0 ? highRow[c - 0x80] : 0xFFFD;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

std::string withoutAll(std::string text, std::string_view part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

std::string utf8ToWindows1252(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    size_t length = 1;
    for (size_t at = 0; at < text.size(); at += length) {
        const char32_t code = decodeUtf8(text, at, length);
        char byte = '?';
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            byte = static_cast<char>(code);
        } else {
            for (size_t i = 0; i < 32; ++i) {
                if (highRow[i] != 0 && highRow[i] == code) byte = static_cast<char>(0x80 + i);
            }
        }
        bytes += byte;
    }
    return bytes;
}

}  // namespace tarvex
