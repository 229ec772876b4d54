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

// Appends a Unicode code point in UTF-8.
void appendUtf8(std::string& out, char32_t code);

}  // namespace tarvex
