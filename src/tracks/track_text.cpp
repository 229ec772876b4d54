#include "tracks/track_text.h"

#include "core/numbers.h"

namespace tarvex::trackfile {

std::string windows1252ToUtf8(std::string_view bytes) {
    // The 0x80..0x9F row of Windows-1252; 0 where the code page leaves a gap.
    static const char16_t highRow[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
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

namespace {

// The pieces between separators; the text after the last one is a piece too.
std::vector<std::string_view> splitOn(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) { return splitOn(text, "\r\n"); }

std::vector<std::string_view> splitFields(std::string_view line) { return splitOn(line, " "); }

std::string expand(std::string_view field) { return fieldWithRandom(field, 1, " ", 1); }

std::string withoutAll(std::string text, std::string_view part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

}  // namespace tarvex::trackfile
