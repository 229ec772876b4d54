#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// Speaks text with the closing instructions and waits for Return or Escape.
// R repeats, C copies text (when allowed), P replays a one-shot sound.
void readOutDialog(const std::string& text, const std::string& openSound, const std::string& closeSound,
                   const std::string& sound, int32_t soundVolume, int32_t soundLoops, int32_t timeout,
                   int32_t allowCopy);

}  // namespace tarvex
