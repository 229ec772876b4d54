#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tarvex::platform {

// Reports every successful play of the sound pool. The simulator prints it as a
// "sound" event; the real game ignores it.
void traceSound(int pool, const std::string& name, int id, bool loop);

// Reports a form as it opens: its title and each control's label and value
// (an empty value for a button). The simulator prints it as a "form" event.
using FormTrace = std::vector<std::pair<std::string, std::string>>;
void traceForm(const std::string& title, const FormTrace& controls);

}  // namespace tarvex::platform
