#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// Limits value to [min, max] (min tested first) and rounds the result to the
// nearest whole number, halves to even: clamp(2.5, 0, 10) is 2.
int32_t clamp(double value, double min, double max);

// Rounds to the nearest whole number, halves to even.
int32_t roundEven(double value);

// a as a percentage of b; 0 when either is 0 or less.
double percentOf(double a, double b);

// Field number index (1-based) of text split at separator; with allowRandom a
// field written random(a,b) gives a random whole number from a to b.
std::string fieldWithRandom(std::string_view text, int index, std::string_view separator, int allowRandom);

// The number reader of track and save files: blanks and tabs, an optional
// sign, then "$" hexadecimal, "%" binary or decimal digits, stopping at the
// first other character; 0 when there is no number. Wraps like a 32-bit
// register when the digits run past it.
int32_t readNumber(std::string_view text);

}  // namespace tarvex
