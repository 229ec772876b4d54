#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace tarvex {

// Limits value to [min, max] (min tested first) and rounds the result to the
// nearest whole number, halves to even: clamp(2.5, 0, 10) is 2.
int32_t clamp(double value, double min, double max);

// Rounds to the nearest whole number, halves to even.
int32_t roundEven(double value);

// a as a percentage of b; 0 when either is 0 or less.
double percentOf(double a, double b);

// The spoken form of a duration: "1 minute and 15.5 seconds".
std::string timePhrase(int32_t ms);

// The keyboard as read by the last event pass, by scan code.
extern platform::KeyboardState keyState;
bool keyDown(int code);

// 1 exactly once per physical press. One latch per key code, shared by every
// caller, so a press consumed anywhere is not seen again until released.
int32_t keyHit(int code);
void clearKeyLatches();

// One pass of event handling, run at the top of every polling loop: waits at
// most 5 ms for a window event, reads the keyboard while the window is in
// front, and quits the game on the window's close request.
platform::WindowEvent pollEvents();

// Runs event passes until ms milliseconds have passed.
void wait(int32_t ms);

// Field number index (1-based) of text split at separator; with allowRandom a
// field written random(a,b) gives a random whole number from a to b.
std::string fieldWithRandom(std::string_view text, int index, std::string_view separator, int allowRandom);

// The number reader of track and save files: blanks and tabs, an optional
// sign, then "$" hexadecimal, "%" binary or decimal digits, stopping at the
// first other character; 0 when there is no number. Wraps like a 32-bit
// register when the digits run past it.
int32_t readNumber(std::string_view text);

// Adds points to the current race score.
void addScore(int32_t points);

// Plays a looping or one-shot sound on the race pool spread over the box
// fromX..toX by fromY..toY, heard from (referenceX, referenceY). A startOffset
// of -1 becomes a random 0..105 ms. Returns the sound id.
int32_t placeBoxSound(int32_t referenceX, int32_t referenceY, int32_t fromX, int32_t toX, int32_t fromY,
                      int32_t toY, int32_t pitch, int32_t volume, const std::string& name, int32_t loop,
                      int32_t startOffset);

// ASCII case folding, as every case-insensitive comparison of the game uses.
std::string toLower(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace tarvex
