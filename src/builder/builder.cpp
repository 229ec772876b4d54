// The track builder: a track is made by riding the race loop on an empty
// track, placing elements from the build menu, play-testing with F5 and
// saving the track file for the packer.
#include "builder/builder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "audio/sound_pool.h"
#include "core/numbers.h"
#include "economy/bike.h"
#include "persistence/atomic_file.h"
#include "race/bike_physics.h"
#include "race/bike_sounds.h"
#include "race/race.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/elements.h"
#include "tracks/track_pack.h"
#include "tracks/track_text.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screens.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

const std::string lineEnd = "\r\n";

// The build menu after its position read-out: identifier, label, description.
struct BuildItem {
    const char* id;
    const char* label;
    const char* description;
};
const BuildItem buildItems[] = {
    {"terrain", "terrain", ""},
    {"ramp", "ramp", ""},
    {"ramps", "ramp series", ""},
    {"bomb", "bomb", ""},
    {"barrier", "Barrier", "Requires the player to shoot with weapons to take down."},
    {"manybarriers", "Barrier group", ""},
    {"skydest", "sky destroyer", ""},
    {"cstrip", "cooling strip", ""},
    {"amb", "ambience", ""},
    {"stoplight", "stop light", ""},
    {"manyboxes", "Create box series", ""},
    {"attributes", "set map attributes", "Setup map attributes like reward, travelpoint etc."},
    {"move", "move to a location on the map", ""},
    {"save", "save this map for packing.",
     "This map currently can not be edited once it's saved, so please be sure you've playtested before you do "
     "this!"},
    {"back", "return to the game", ""},
};

const DialogOptions builderDialog{.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"};

// Asks for the track's name until it can be saved, packed and raced as that
// track, the refused name offered again; "" when the author gave none (or
// cancelled). A trailing .mpp is the file's, not the name's.
std::string askTrackName(const std::string& offered) {
    const FormCheck check = [](const Form& form) {
        const std::string& typed = form.controls[0].value;
        if (typed.empty()) return FormProblem{};
        const std::string problem = trackNameProblem(withoutTrackExtension(typed));
        if (problem.empty()) return FormProblem{};
        return FormProblem{form.controls[0].label,
                           "This name cannot be used: " + problem + " Please enter another one."};
    };
    return withoutTrackExtension(askText("name?", "enter the name of this track.", offered, check));
}

// Asks for the track's length until it is a number above 0 (a track file
// without one is refused when loaded); 0 when the author gave none.
int32_t askTrackLength() {
    const FormCheck check = [](const Form& form) {
        int32_t length = 0;
        const std::string& typed = form.controls[0].value;
        if (typed.empty() || (readFormNumber(typed, length) && length > 0)) return FormProblem{};
        return FormProblem{form.controls[0].label,
                           "A track needs a length of at least 1 square. Please enter another one."};
    };
    return formNumber(askText("length?", "Enter the length of this track.", "500", check));
}

// A player without a bike of their own builds on the catalogue's first bike;
// the career does not get it.
void lendBikeWhenNone() {
    if (currentBike.id > 0 || bikeCatalogue.empty()) return;
    clearPool(racePool, 0);  // the sounds of no bike at all
    raceBike = bikeCatalogue[0];
    startBikeSounds();
    speak("You have no bike selected: you build on a lent bike, " + raceBike.name + ".");
}

void moveBike() {
    const std::string answer = askText("coordinates", "please enter x coordinate to move to", "");
    if (answer.empty()) return;
    Bike& bike = raceBike;
    bike.x = readNumber(fieldWithRandom(answer, 1, " ", 1));
    bike.y = 0;
    settleBike();
    restartRampSounds();
}

// The reason the file could not be written, or "".
std::string writeTrackFile(const std::string& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories("maps", error);
    if (error) return error.message();
    errno = 0;
    if (writeFileAtomically(path, bytes.data(), bytes.size())) return "";
    return errno != 0 ? std::strerror(errno) : "the file could not be written";
}

}  // namespace

Screen createTrack() {
    // A new track starts from the default attributes, whatever the last one had.
    builder.text.clear();
    builder.musicName.clear();
    builder.travelPoint.clear();
    const Screen race = setUpRace("c");
    currentTrack.rewardLeft = defaultReward;
    currentTrack.music = 0;
    currentTrack.musicAlt = 0;
    const std::string name = askTrackName("");
    if (name.empty()) {
        clearTrack();
        return Screen{ScreenKind::MainMenu};
    }
    currentTrack.name = name;
    builder.text = name + lineEnd;
    const int32_t length = askTrackLength();
    if (length == 0) {
        clearTrack();
        return Screen{ScreenKind::MainMenu};
    }
    currentTrack.length = length;
    builder.text += "length " + std::to_string(currentTrack.length) + lineEnd;
    builder.editMode = EditMode::Builder;
    lendBikeWhenNone();
    return race;
}

std::string trackFileText() {
    std::string text = builder.text + "reward " + std::to_string(currentTrack.rewardLeft) + lineEnd;
    if (!builder.travelPoint.empty()) text += "tpoint " + builder.travelPoint + lineEnd;
    if (!builder.musicName.empty()) text += "music " + builder.musicName + lineEnd;
    // A barrier shot down while play-testing is written with the strength it
    // was placed with.
    for (const Barrier& b : barriers) {
        if (b.maxStrength > 0) text += "barrier" + numberFields({b.x1, b.x2, b.y1, b.y2, b.maxStrength}) + lineEnd;
    }
    for (const Ramp& r : ramps) {
        if (r.x2 > 0) text += "ramp" + numberFields({r.x1, r.x2, r.height}) + lineEnd;
    }
    for (const SkyDestroyer& d : skyDestroyers) {
        if (d.x2 > 0) text += "destroyer" + numberFields({d.x1, d.x2, d.height}) + lineEnd;
    }
    for (const CoolingStrip& c : coolingStrips) {
        if (c.x2 > 0) text += "cpad" + numberFields({c.x1, c.x2, c.y}) + lineEnd;
    }
    for (const Bomb& b : bombs) {
        if (b.x2 > 0) {
            text += "bomb" + numberFields({b.x1, b.x2, b.y1, b.y2, b.triggerReach, b.triggerHeight, b.beeps}) + lineEnd;
        }
    }
    return text;
}

namespace {

// Whether the track may be written under its name: yes when no track file of
// that name is there or the author agrees to replace it (the file of another
// letter case then goes, as the pack could not tell the two apart). After a
// no, the author may name the track again.
bool nameFreeToSave() {
    for (;;) {
        const std::string file = currentTrack.name + trackExtension;
        const std::string existing = findTrackFile("maps", file);
        if (existing.empty()) return true;
        if (askYesNo("A track file named " + existing + " is already in the maps folder. Replace it?")) {
            std::error_code error;
            if (existing != file) std::filesystem::remove("maps/" + existing, error);
            return true;
        }
        const std::string name = askTrackName(currentTrack.name);
        if (name.empty()) return false;
        builder.text.replace(0, builder.text.find(lineEnd), name);
        currentTrack.name = name;
    }
}

}  // namespace

bool saveTrack() {
    if (!nameFreeToSave()) return false;
    const std::string text = trackFileText();
    const std::string problem = writeTrackFile("maps/" + currentTrack.name + trackExtension,
                                               trackfile::utf8ToWindows1252(text));
    if (!problem.empty()) {
        // Nothing is lost: the author can free the folder and save again.
        readOutDialog("The track could not be saved: " + problem, builderDialog);
        return false;
    }
    builder.text = text;
    builder.editMode = EditMode::Racing;
    clearTrack();
    return true;
}

bool buildMenu() {
    resetMenu();
    addMenuItem("a", "positioned at " + std::to_string(raceBike.x), "", 0);
    for (const BuildItem& item : buildItems) addMenuItem(item.id, item.label, item.description, 1);
    const std::string choice = runMenu("build menu. Select an element to build", {.moveSound = "menu3_move.flac",
                                                                                  .openSound = "menu4_open.flac",
                                                                                  .enterSound = "menu3_enter.flac",
                                                                                  .repeatInterval = 40});
    wait(150);
    if (choice == "move") {
        moveBike();
    } else if (choice == "attributes") {
        attributesForm();
    } else if (choice == "save") {
        return saveTrack();
    } else if (choice == "stoplight" || choice == "ramps") {
        stopLightOrSeriesForm(choice);
    } else if (!choice.empty() && choice != "back" && choice != "a") {
        elementForm(choice);
    }
    return false;
}

void registerBuilder() { setBuilderKeys(buildMenu); }

std::string numberFields(std::initializer_list<int32_t> values) {
    std::string text;
    for (int32_t value : values) text += " " + std::to_string(value);
    return text;
}

}  // namespace tarvex
