#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

struct DialogOptions {
    std::string openSound;  // interface sounds at opening and closing
    std::string closeSound;
    std::string sound;        // a sound that goes with the text
    int32_t soundVolume = 0;  // its volume, in dB
    bool soundLoops = false;  // it loops until the dialog closes (else P replays it)
    int32_t timeout = 0;      // ms after which the dialog closes by itself; 0 never
    bool allowCopy = false;   // C copies the text to the clipboard
};

// Speaks text with the closing instructions and waits for Return or Escape.
// R repeats, C copies text (when allowed), P replays a one-shot sound.
void readOutDialog(const std::string& text, const DialogOptions& options = {});

// A question answered with the menu "no", "yes" (no first, so Return at once
// and Escape both answer no). True for yes.
bool askYesNo(const std::string& question);

}  // namespace tarvex
