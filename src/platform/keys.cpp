/*
 * Translates between scan codes and the key names that scripts and messages use, by a linear
 * search of one table in each direction.
 */
#include "platform/keys.h"

#include <cstring>
#include <strings.h>

namespace tarvex {
namespace {

struct KeyNameEntry {
    const char* name;
    int code;
};

// Digit keys are named by their digit, "1" to "0". A code missing from this table has no name and
// cannot be written in a script.
constexpr KeyNameEntry keyNames[] = {
    {"Escape", key::Escape}, {"1", key::D1}, {"2", key::D2}, {"3", key::D3}, {"4", key::D4},
    {"5", key::D5}, {"6", key::D6}, {"7", key::D7}, {"8", key::D8}, {"9", key::D9},
    {"0", key::D0}, {"Minus", key::Minus}, {"Equals", key::Equals}, {"Backspace", key::Backspace},
    {"Tab", key::Tab}, {"Q", key::Q}, {"W", key::W}, {"E", key::E}, {"R", key::R},
    {"T", key::T}, {"Y", key::Y}, {"U", key::U}, {"I", key::I}, {"O", key::O}, {"P", key::P},
    {"LeftBracket", key::LeftBracket}, {"RightBracket", key::RightBracket}, {"Return", key::Return},
    {"LeftControl", key::LeftControl}, {"A", key::A}, {"S", key::S}, {"D", key::D},
    {"F", key::F}, {"G", key::G}, {"H", key::H}, {"J", key::J}, {"K", key::K}, {"L", key::L},
    {"Semicolon", key::Semicolon}, {"Apostrophe", key::Apostrophe}, {"Grave", key::Grave},
    {"LeftShift", key::LeftShift}, {"Backslash", key::Backslash}, {"Z", key::Z}, {"X", key::X},
    {"C", key::C}, {"V", key::V}, {"B", key::B}, {"N", key::N}, {"M", key::M},
    {"Comma", key::Comma}, {"Period", key::Period}, {"Slash", key::Slash},
    {"RightShift", key::RightShift}, {"NumpadMultiply", key::NumpadMultiply},
    {"LeftAlt", key::LeftAlt}, {"Space", key::Space}, {"CapsLock", key::CapsLock},
    {"F1", key::F1}, {"F2", key::F2}, {"F3", key::F3}, {"F4", key::F4}, {"F5", key::F5},
    {"F6", key::F6}, {"F7", key::F7}, {"F8", key::F8}, {"F9", key::F9}, {"F10", key::F10},
    {"F11", key::F11}, {"F12", key::F12}, {"NumLock", key::NumLock}, {"ScrollLock", key::ScrollLock},
    {"NumpadEnter", key::NumpadEnter}, {"RightControl", key::RightControl},
    {"RightAlt", key::RightAlt}, {"Home", key::Home}, {"Up", key::Up}, {"PageUp", key::PageUp},
    {"Left", key::Left}, {"Right", key::Right}, {"End", key::End}, {"Down", key::Down},
    {"PageDown", key::PageDown}, {"Insert", key::Insert}, {"Delete", key::Delete},
};

}  // namespace

// Returns "?" for a code not in the table.
const char* keyName(int code) {
    for (const auto& entry : keyNames) {
        if (entry.code == code) return entry.name;
    }
    return "?";
}

// The match ignores letter case through strcasecmp, so "return", "RETURN" and "Return" all give
// key::Return, and the first matching entry wins. name must not be null, as it goes straight to
// strcasecmp.
int keyFromName(const char* name) {
    for (const auto& entry : keyNames) {
        if (strcasecmp(entry.name, name) == 0) return entry.code;
    }
    return -1;
}

}  // namespace tarvex
