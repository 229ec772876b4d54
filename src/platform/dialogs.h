#pragma once
#include <string>

namespace tarvex::platform {

enum class MessageIcon { Error, Information };

// A modal message box inside the game window: spoken (title and text), written
// to standard error, dismissed with Return or Escape. A close request while it
// is open closes it and is reported by the next waitEvent.
void messageBox(const std::string& title, const std::string& text, MessageIcon icon);

void setClipboardText(const std::string& text);

// A short sine tone through the sound device.
void beep(int hz, int ms);

// Starts a program (path of an executable) detached from this process.
bool startProgram(const std::string& path);

// The path of this program's own executable.
std::string ownExecutablePath();

}  // namespace tarvex::platform
