// Stand-in until the SDL sound device lands: the beep is silent.
#include "platform/dialogs.h"

namespace tarvex::platform {

void beep(int, int) {}

}  // namespace tarvex::platform
