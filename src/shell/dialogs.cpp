// Placeholder until the dialogs land.
#include "shell/dialogs.h"

#include "shell/speech.h"

namespace tarvex {

void readOutDialog(const std::string& text, const std::string&, const std::string&, const std::string&, int32_t,
                   int32_t, int32_t, int32_t) {
    speak(text);
}

}  // namespace tarvex
