#include "app/learn_sounds.h"

#include <string>

#include "app/sound_lessons.h"
#include "state/globals.h"
#include "ui/dialogs.h"
#include "ui/menu.h"
#include "ui/screens.h"

namespace tarvex {

namespace {

constexpr const char* moreSoundsList = "more";

// A screen of this list, coming back to an item: number 0 starts the list
// afresh with its intro, n comes back to item n - 1 and says only its label.
Screen comeBack(const char* list, int32_t item) { return Screen{ScreenKind::LearnSounds, list, item + 1}; }

void addLessons(std::span<const LearnedSound> lessons) {
    resetMenu();
    for (const LearnedSound& sound : lessons) addMenuItem(sound.id, sound.label, "", 1);
}

std::string runList(const std::string& intro, int32_t number) {
    menuState.randomMoveSound = 1;
    menuState.randomMoveCount = 16;
    return runMenu(number > 0 ? "" : intro,
                   {.moveSound = "menu4_move", .repeatInterval = 45, .startIndex = number > 0 ? number - 1 : 0});
}

// Explains the chosen sound: its place in the list, or -1 when it is none of them.
int32_t explain(std::span<const LearnedSound> lessons, const std::string& choice) {
    for (size_t i = 0; i < lessons.size(); ++i) {
        const LearnedSound& sound = lessons[i];
        if (choice != sound.id) continue;
        // The sound is drawn once, so P in the dialog replays the same one.
        readOutDialog(sound.explanation, {.openSound = "menu4_open.flac",
                                          .sound = lessonSound(sound),
                                          .soundVolume = sound.volume,
                                          .soundLoops = sound.loops == 1});
        return static_cast<int32_t>(i);
    }
    return -1;
}

Screen secondList(int32_t number) {
    addLessons(moreSoundList());
    addMenuItem("back", "Back to the first list", "", 1);
    const std::string choice = runList(
        "More game sounds: every other sound a race can play. Select a sound and press enter to learn about it.",
        number);
    const int32_t explained = explain(moreSoundList(), choice);
    if (explained >= 0) return comeBack(moreSoundsList, explained);
    // "back", and Escape: the first list, on the item that opened this one.
    return comeBack("", static_cast<int32_t>(firstSoundList().size()));
}

}  // namespace

Screen learnSounds(const Screen& at) {
    const bool extras = settings.extraRaceAnnouncements;
    if (extras && at.text == moreSoundsList) return secondList(at.number);
    addLessons(firstSoundList());
    if (extras) addMenuItem(moreSoundsList, "more sounds", "", 1);
    addMenuItem("back", "Return To main menu", "", 1);
    const std::string choice =
        runList("Learn game sounds. Select a sound and press enter to learn about it's function.", extras ? at.number : 0);
    if (choice == moreSoundsList) return Screen{ScreenKind::LearnSounds, moreSoundsList, 0};
    const int32_t explained = explain(firstSoundList(), choice);
    // The classic screen starts its list again from the first item.
    if (explained >= 0) return extras ? comeBack("", explained) : Screen{ScreenKind::LearnSounds};
    // "back", and Escape.
    return Screen{ScreenKind::MainMenu};
}

}  // namespace tarvex
