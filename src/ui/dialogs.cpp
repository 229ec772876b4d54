/*
 * Speaks a message and waits for it to be closed, or asks a yes-or-no question through the shared
 * menu. readOutDialog plays an optional opening sound, speaks the text with its closing
 * instructions, starts the text's own sound and then polls keys until Return, Escape or the
 * timeout ends it; a looping sound is stopped before the closing sound plays. askYesNo clears the
 * shared menu, fills it with "no" then "yes", runs it, and treats only the answer "yes" as true.
 */
#include "ui/dialogs.h"

#include "audio/sound_pool.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

// Dialog sounds live on the interface pool, centred, at normal pitch.

int32_t playDialogSound(const std::string& name, int32_t volume, int32_t loop) {
    // An empty name plays nothing and gives -1. The open and close sounds are empty by default, so
    // a plain dialog is silent.
    if (name.empty()) return -1;
    return playSound(interfacePool, name,
                     {.group = SoundGroup::Interface, .loop = loop, .volume = static_cast<float>(volume)});
}

}  // namespace

void readOutDialog(const std::string& text, const DialogOptions& options) {
    const std::string& sound = options.sound;
    const int32_t soundVolume = options.soundVolume;
    playDialogSound(options.openSound, 0, 0);
    std::string spoken = text + " Press enter or escape to close this dialog.";
    if (options.allowCopy) spoken += " Press c to copy this prompt to your clipboard.";
    speak(spoken);
    // The handle is kept only so that a looping sound can be stopped once the dialog closes.
    const int32_t loopingSound = playDialogSound(sound, soundVolume, options.soundLoops ? 1 : 0);
    const int32_t start = platform::clockMs();
    const ScreenHelp help(std::string("Return or Escape: close. R: say it again. ") +
                          (options.allowCopy ? "C: copy the text. " : "") +
                          (!sound.empty() && !options.soundLoops ? "P: play the sound again. " : "") + repeatKeyHelp);

    // Keys go through the shared latches, so a Return still held from the
    // menu that opened the dialog does not close it.
    for (;;) {
        pollEvents();
        if (keyHit(key::R) == 1) speak(spoken);
        if (options.allowCopy && keyHit(key::C) == 1) {
            platform::setClipboardText(text);
            speak("Copied text.");
        }
        if (!options.soundLoops && keyHit(key::P) == 1) playDialogSound(sound, soundVolume, 0);
        if (keyHit(key::Return) == 1 || keyHit(key::Escape) == 1) break;
        // With a timeout of 3000 and a start of 1000, the dialog closes on the first pass at or
        // after 4000 ms, even with no key pressed.
        if (options.timeout > 0 && platform::clockMs() - start >= options.timeout) break;
    }

    if (options.soundLoops && !sound.empty()) stopSound(interfacePool, loopingSound);
    playDialogSound(options.closeSound, 0, 0);
}

bool askYesNo(const std::string& question) {
    // The menu is shared, so it must be cleared before the two items are added.
    resetMenu();
    addMenuItem("no", "no", "", 1);
    addMenuItem("yes", "yes", "", 1);
    const MenuOptions options{.moveSound = "menu3_move.flac", .enterSound = "menu3_enter.flac", .repeatInterval = 40};
    return runMenu(question, options) == "yes";
}

}  // namespace tarvex
