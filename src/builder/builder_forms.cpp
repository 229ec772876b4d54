// The build menu's forms: one per element kind, the stop light and the ramp
// series, the track's attributes, and the sound picker of the ambience form.
#include <string>
#include <vector>

#include "audio/pack.h"
#include "audio/sound_pool.h"
#include "builder/builder.h"
#include "core/numbers.h"
#include "core/random.h"
#include "tracks/track_text.h"
#include "economy/bike.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/element_sounds.h"
#include "tracks/elements.h"
#include "tracks/terrain.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace tarvex {
namespace {

const std::string selectSoundButton = "select sound";

const char* const leftX = "leftmost x";
const char* const rightX = "rightmost x";
const char* const lowerY = "Lower most y";
const char* const upperY = "upper most y";

// What a kind's form asks and what it is called.
struct KindForm {
    const char* kind;
    const char* title;
    bool lowerY;            // "Lower most y" is asked
    const char* upperY;     // the label of the upper y field; nullptr when not asked
    std::vector<FormControl> extra;
};

const std::vector<KindForm>& kindForms() {
    static const std::vector<KindForm> forms = {
        {"ramp", "ramp", false, upperY, {}},
        {"skydest", "sky destroyer", true, nullptr, {}},
        {"cstrip", "cooling strip", false, "y", {}},
        {"manyboxes",
         "Create box series",
         false,
         "y",
         {{"amount"}, {"minimum size of box in series"}, {"maximum size of box in series"}}},
        {"terrain", "terrain", true, upperY, {{"Surface"}}},
        {"bomb",
         "bomb",
         true,
         upperY,
         {{"Left hand motion trigger"}, {"upper height motion trigger"}, {"beep counter"}}},
        {"barrier", "Barrier", true, upperY, {{"barrier strength"}}},
        {"manybarriers", "Barrier group", true, upperY, {{"barrier strength"}, {"Maximum barrier strength"}}},
        {"amb", "ambience", true, upperY, {{"pitch", "100"}, {"volume", "0"}}},
    };
    return forms;
}

const KindForm* findKind(const std::string& kind) {
    for (const KindForm& form : kindForms()) {
        if (kind == form.kind) return &form;
    }
    return nullptr;
}

std::vector<FormControl> kindFields(const KindForm& kind) {
    std::vector<FormControl> fields = {{leftX}, {rightX}};
    if (kind.lowerY) fields.push_back({lowerY});
    if (kind.upperY != nullptr) fields.push_back({kind.upperY});
    fields.insert(fields.end(), kind.extra.begin(), kind.extra.end());
    return fields;
}

// Adds a line of the track file to the text being built.
void appendLine(const std::string& line) { builder.text += line + "\r\n"; }

bool hasOk(const Form& form) {
    for (const FormControl& control : form.controls) {
        if (control.button && control.label == okButton) return true;
    }
    return false;
}

// The ambience form's buttons: OK comes only once a sound was chosen. The
// sound is "" until then (and again after a picker left with Escape).
bool runAmbienceForm(Form& form, std::string& sound) {
    for (;;) {
        const std::string button = runForm(form);
        if (button == cancelButton) return false;
        if (button == okButton) return true;
        sound = pickSound();
        if (!sound.empty() && !hasOk(form)) form.controls.insert(form.controls.end() - 1, {okButton, "", true});
    }
}

void placeAmbience(const Form& form, const std::string& sound) {
    const int32_t x1 = fieldNumber(form, leftX), x2 = fieldNumber(form, rightX);
    const int32_t y1 = fieldNumber(form, lowerY), y2 = fieldNumber(form, upperY);
    const int32_t pitch = fieldNumber(form, "pitch"), volume = fieldNumber(form, "volume");
    appendLine("amb" + numberFields({x1, x2, y1, y2, pitch, volume}) + " " + sound);
    const Bike& bike = raceBike;
    placeBoxSound(sound, {.group = SoundGroup::Ambience,
                          .listener = {bike.x, bike.y},
                          .from = {x1, y1},
                          .to = {x2, y2},
                          .pitch = pitch,
                          .volume = volume,
                          .loop = 1});
}

void placeElement(const std::string& kind, const Form& form) {
    const int32_t x1 = fieldNumber(form, leftX), x2 = fieldNumber(form, rightX);
    const int32_t y1 = fieldNumber(form, lowerY), y2 = fieldNumber(form, upperY), y = fieldNumber(form, "y");
    if (kind == "ramp") {
        addRamp(x1, x2, y2);
    } else if (kind == "skydest") {
        addSkyDestroyer(x1, x2, y1);
    } else if (kind == "cstrip") {
        addCoolingStrip(x1, x2, y);
    } else if (kind == "manyboxes") {
        const int32_t amount = fieldNumber(form, "amount");
        const int32_t smallest = fieldNumber(form, "minimum size of box in series");
        const int32_t largest = fieldNumber(form, "maximum size of box in series");
        appendLine("manyboxes" + numberFields({x1, x2, y, amount, smallest, largest}));
        addBoxSeries(x1, x2, y, amount, smallest, largest);
    } else if (kind == "terrain") {
        const std::string surface = fieldText(form, "Surface");
        addTerrain(x1, x2, y1, y2, surface);
        appendLine("terrain" + numberFields({x1, x2, y1, y2}) + " " + surface);
    } else if (kind == "bomb") {
        addBomb(x1, x2, y1, y2, fieldNumber(form, "Left hand motion trigger"),
                fieldNumber(form, "upper height motion trigger"), fieldNumber(form, "beep counter"));
    } else if (kind == "barrier") {
        addBarrier(x1, x2, y1, y2, fieldNumber(form, "barrier strength"));
    } else if (kind == "manybarriers") {
        placeBarrierGroup(x1, x2, fieldNumber(form, "barrier strength"), fieldNumber(form, "Maximum barrier strength"));
    }
}

}  // namespace

void elementForm(const std::string& kind) {
    const KindForm* shape = findKind(kind);
    if (shape == nullptr) return;
    if (kind == "amb") {
        Form form{shape->title, kindFields(*shape), 0};
        form.controls.push_back({selectSoundButton, "", true});
        form.controls.push_back({cancelButton, "", true});
        std::string sound;
        if (runAmbienceForm(form, sound)) placeAmbience(form, sound);
        return;
    }
    Form form = makeForm(shape->title, kindFields(*shape));
    if (runForm(form) == okButton) placeElement(kind, form);
}

void stopLightOrSeriesForm(const std::string& kind) {
    const bool stopLight = kind == "stoplight";
    std::vector<FormControl> fields = {{"x"}};
    if (stopLight) {
        fields.push_back({"Light state"});
        fields.push_back({"time", "10"});
    } else {
        fields.push_back({"Amount"});
    }
    Form form = makeForm(stopLight ? "stop light" : "ramp series", fields);
    if (runForm(form) != okButton) return;
    const int32_t x = fieldNumber(form, "x");
    if (stopLight) {
        const int32_t state = fieldNumber(form, "Light state"), time = fieldNumber(form, "time");
        addStopLight(x, state, time);
        appendLine("stoplight" + numberFields({x, state, time}));
    } else {
        placeRampSeries(x, fieldNumber(form, "Amount"));
    }
}

void placeRampSeries(int32_t x, int32_t amount) {
    const int32_t count = clamp(amount, 1, 15);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x2 = x + random(1, 3);
        addRamp(x, x2, random(1, 3));
        x += random(5, 7);
    }
}

void placeBarrierGroup(int32_t x1, int32_t x2, int32_t weakest, int32_t strongest) {
    int32_t x = x1;
    for (int i = 0; i < 51; ++i) {
        const int32_t right = x + random(1, 3);
        const int32_t top = random(100, 200);
        addBarrier(x, right, 0, top, random(weakest, strongest));
        x += random(5, 8);
        if (x >= x2 || x >= currentTrack.length - 5) break;
    }
}

void attributesForm() {
    Form form = makeForm("set map attributes", {{"reward", "1000"}, {"music"}, {"travelpoint"}});
    if (runForm(form) == okButton) {
        currentTrack.rewardLeft = fieldNumber(form, "reward");
        builder.musicName = fieldText(form, "music");
        builder.travelPoint = fieldText(form, "travelpoint");
    }
    if (builder.musicName.empty()) return;
    // Sounds already playing under the old handles play on.
    currentTrack.music =
        playSound(racePool, builder.musicName, {.group = SoundGroup::Music, .loop = 1, .volume = -60});
    const std::string layer = trackfile::withoutAll(builder.musicName, ".flac") + "-b.flac";
    currentTrack.musicAlt = playSound(racePool, layer, {.group = SoundGroup::Music, .loop = 1, .volume = -50});
    if (currentTrack.music < 1 || currentTrack.musicAlt < 1) {
        readOutDialog("Error, music improperly set", {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
    }
    rewindSound(racePool, currentTrack.music);
    rewindSound(racePool, currentTrack.musicAlt);
}

std::string pickSound() {
    resetMenu();
    PackReader pack;
    if (openPack("sounds.dat", pack)) {
        PackEntry entry;
        while (nextEntry(pack, entry)) addMenuItem(entry.name, entry.name, "", 1);
        closePack(pack);
    }
    menuState.itemSoundMode = 1;
    menuState.randomMoveSound = 1;
    menuState.randomMoveCount = 16;
    return runMenu("Select a sound, or press escape to abort.", {.moveSound = "menu4_move",
                                                                 .openSound = "menu4_open.flac",
                                                                 .enterSound = "menu4_exit.flac",
                                                                 .repeatInterval = 40});
}

}  // namespace tarvex
