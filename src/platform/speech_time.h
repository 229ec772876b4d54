#pragma once
#include <cstdint>
#include <string>

// How long a text takes to say. The game's own synthesiser voice speaks at
// gameSpeechRateWpm; the headless platform times every text with it, and the
// real platform falls back on it when the speech server does not report the
// end of what it says.
namespace tarvex::platform {

// The rate the game sets on espeak-ng, in words per minute.
constexpr int gameSpeechRateWpm = 220;

// Spoken characters per second at gameSpeechRateWpm, counted as
// spokenLength counts them. Measured once from the game's espeak-ng path
// (espeak-ng 1.51, its default English voice, synchronous synthesis into
// memory at 220 words per minute, as the game speaks): 16 of the game's texts
// (menu intros with their first item, items, descriptions, race reports and
// results; 1142 spoken characters) rendered 51.7 s of samples, 22.1 characters
// a second (single texts from 17.8 to 24.1). At 175 and 450 words per minute
// the same texts gave 17.5 and 44.7: the rate follows the words per minute.
constexpr double spokenCharsPerSecond = 22.1;

// The spoken length of a text: its characters, with every number counted as
// the English words that say it ("345" as "three hundred and forty five",
// "5,000" as "five thousand"), which take far longer to say than digits.
int32_t spokenLength(const std::string& text);

// Milliseconds to say the whole text at wordsPerMinute (0 for an empty text).
int32_t speechDurationMs(const std::string& text, int wordsPerMinute);

// What a listener has heard of the text after elapsedMs: the words said to
// their end by then, as written in the text ("" before the first one ends).
std::string heardPart(const std::string& text, int32_t elapsedMs, int wordsPerMinute);

}  // namespace tarvex::platform
