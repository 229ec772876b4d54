// The text of a track file: its code page, its lines and their fields.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/numbers.h"

namespace tarvex::trackfile {

// Track files are single-byte text in the Windows-1252 code page; the game
// keeps text as UTF-8.
std::string windows1252ToUtf8(std::string_view bytes);
// And back, for the track files the builder writes: a character the code
// page lacks is written "?".
std::string utf8ToWindows1252(std::string_view text);
// The first character of the text that the code page cannot hold ("" when it
// holds them all).
std::string firstOutsideCodePage(std::string_view text);

// Lines end at CR LF only; a lone LF is part of its line. A final CR LF gives
// one more, empty, line.
std::vector<std::string_view> splitLines(std::string_view text);

// Fields are separated by single spaces; two spaces in a row give an empty field.
std::vector<std::string_view> splitFields(std::string_view line);

// A field as the track file means it: random(a,b) becomes a fresh random number.
std::string expand(std::string_view field);

// One line's fields, read on demand (each read of a random field draws again).
struct Line {
    std::vector<std::string_view> fields;

    std::string text(size_t index) const { return index < fields.size() ? expand(fields[index]) : std::string(); }
    int32_t number(size_t index) const { return readNumber(text(index)); }
    // Fields 2 to the last, each expanded, joined again with single spaces.
    std::string rest() const {
        std::string joined;
        for (size_t i = 1; i < fields.size(); ++i) {
            if (i > 1) joined += ' ';
            joined += expand(fields[i]);
        }
        return joined;
    }
};

// The text with every occurrence of the part taken out.
std::string withoutAll(std::string text, std::string_view part);

}  // namespace tarvex::trackfile
