#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// The spoken form of a duration: "1 minute and 15.5 seconds".
std::string timePhrase(int32_t ms);

// ASCII case folding, as every case-insensitive comparison of the game uses.
std::string toLower(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// text with every occurrence of part taken out.
std::string withoutAll(std::string text, std::string_view part);

// Track files are single-byte text in the Windows-1252 code page; the game
// keeps text as UTF-8. A character the code page lacks is written "?".
std::string windows1252ToUtf8(std::string_view bytes);
std::string utf8ToWindows1252(std::string_view text);

}  // namespace tarvex
