#include "tracks/track_text.h"

#include "core/numbers.h"

namespace tarvex::trackfile {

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

namespace {

// The code page's byte for a character; false when it has none.
bool codePageByte(char32_t code, char& byte) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        byte = static_cast<char>(code);
        return true;
    }
    for (size_t i = 0; i < 32; ++i) {
        if (highRow[i] != 0 && highRow[i] == code) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string utf8ToWindows1252(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    size_t length = 1;
    for (size_t at = 0; at < text.size(); at += length) {
        char byte = '?';
        codePageByte(decodeUtf8(text, at, length), byte);
        bytes += byte;
    }
    return bytes;
}

std::string firstOutsideCodePage(std::string_view text) {
    size_t length = 1;
    for (size_t at = 0; at < text.size(); at += length) {
        char byte = '?';
        // A byte that starts no character reads as U+FFFD, which the code page lacks too.
        if (!codePageByte(decodeUtf8(text, at, length), byte)) return std::string(text.substr(at, length));
    }
    return "";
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
