// The build menu's forms: one per element kind, the stop light and the ramp
// series. OK takes only values the track file keeps (form_fields), places
// the element at once and says what was placed and where.
#include <string>
#include <vector>

#include "builder/builder.h"
#include "builder/form_fields.h"
#include "core/numbers.h"
#include "core/random.h"
#include "economy/bike.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/element_sounds.h"
#include "tracks/elements.h"
#include "tracks/terrain.h"
#include "ui/form.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

// The label of the ambience form's button that opens the sound picker; any button that is neither
// OK nor Cancel is taken as this one.
const std::string selectSoundButton = "select sound";

// What a kind's form asks and what it is called.
struct KindForm {
    const char* kind;
    const char* title;
    bool lowerY;            // "Lower most y" is asked
    const char* upperY;     // the label of the upper y field; nullptr when not asked
    // Fields asked after the x and y fields, in this order; a second string is the field's
    // starting value, as with pitch 100 and volume 0.
    std::vector<FormControl> extra;
    const char* placed;     // the element's name when its placing is confirmed
};

const std::vector<KindForm>& kindForms() {
    // Built once on first use, so the pointers findKind hands out stay valid for the whole run.
    static const std::vector<KindForm> forms = {
        {"ramp", "ramp", false, upperY, {}, "ramp"},
        {"skydest", "sky destroyer", true, nullptr, {}, "sky destroyer"},
        {"cstrip", "cooling strip", false, "y", {}, "cooling strip"},
        {"manyboxes",
         "Create box series",
         false,
         "y",
         {{"amount"}, {"minimum size of box in series"}, {"maximum size of box in series"}},
         "box series"},
        {"terrain", "terrain", true, upperY, {{"Surface"}}, "terrain"},
        {"bomb",
         "bomb",
         true,
         upperY,
         {{"Left hand motion trigger"}, {"upper height motion trigger"}, {"beep counter"}},
         "bomb"},
        {"barrier", "Barrier", true, upperY, {{"barrier strength"}}, "barrier"},
        {"manybarriers",
         "Barrier group",
         true,
         upperY,
         {{"barrier strength"}, {"Maximum barrier strength"}},
         "barrier group"},
        {"amb", "ambience", true, upperY, {{"pitch", "100"}, {"volume", "0"}}, "ambience"},
    };
    return forms;
}

// An unknown kind gives nullptr, and elementForm then opens no form.
const KindForm* findKind(const std::string& kind) {
    for (const KindForm& form : kindForms()) {
        if (kind == form.kind) return &form;
    }
    return nullptr;
}

std::vector<FormControl> kindFields(const KindForm& kind) {
    // Fields always start with both x ends, then the y fields asked, then the extras; a bomb's
    // form has seven fields: leftX, rightX, lowerY, upperY and its three triggers.
    std::vector<FormControl> fields = {{leftX}, {rightX}};
    if (kind.lowerY) fields.push_back({lowerY});
    if (kind.upperY != nullptr) fields.push_back({kind.upperY});
    fields.insert(fields.end(), kind.extra.begin(), kind.extra.end());
    return fields;
}

// Adds a line of the track file to the text being built.
void appendLine(const std::string& line) { builder.text += line + "\r\n"; }

// The ambience form's buttons: OK comes only once a sound was chosen. The
// sound is "" until then (and again after a picker left with Escape).
bool runAmbienceForm(Form& form, std::string& sound) {
    for (;;) {
        // The loop repeats until OK or Cancel. Each other press opens the picker again and
        // replaces the sound chosen before.
        const std::string button = runForm(form, checkFields);
        if (button == cancelButton) return false;
        if (button == okButton) return true;
        sound = pickSound();
        if (!sound.empty() && !hasButton(form, okButton)) {
            // The new OK goes in front of the last control, the Cancel button elementForm pushed
            // last, and hasButton stops a second OK after another pick.
            form.controls.insert(form.controls.end() - 1, {okButton, "", true});
        }
    }
}

// span(3, 9) gives "3 to 9", and heights(3, 9) gives ", height 3 to 9".
std::string span(int32_t from, int32_t to) { return std::to_string(from) + " to " + std::to_string(to); }

std::string heights(int32_t from, int32_t to) { return ", height " + span(from, to); }

std::string noRoom(const std::string& name) { return "There is no room for another " + name + " on this track."; }

// The slot the next element of a table takes (the first free one), or -1
// when the table is full and the element would be dropped.
template <typename Table, typename IsFree>
int nextSlot(const Table& table, IsFree isFree) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (isFree(table[i])) return static_cast<int>(i);
    }
    return -1;
}

// Callers take this count before and after placing a series, because a full table or a short
// series places fewer than asked.
template <typename Table, typename IsFree>
int32_t countUsed(const Table& table, IsFree isFree) {
    int32_t used = 0;
    for (const auto& element : table) used += isFree(element) ? 0 : 1;
    return used;
}

// A slot is free while its ends are unset. For the span kinds that means a right end below 1,
// matching form_fields' rule that rightX is at least 1.
const auto rampFree = [](const Ramp& r) { return r.x1 == 0 && r.height < 1; };
const auto spanFree = [](const auto& element) { return element.x2 < 1; };
const auto squareFree = [](const auto& element) { return element.x < 1; };

// Writes the ambience line into the track text, then starts the sound at once so the author hears
// it while building. The sound is heard from the bike's position and loops.
std::string placeAmbience(const Form& form, const std::string& sound) {
    const int32_t x1 = fieldNumber(form, leftX), x2 = fieldNumber(form, rightX);
    const int32_t y1 = fieldNumber(form, lowerY), y2 = fieldNumber(form, upperY);
    const int32_t pitch = fieldNumber(form, "pitch"), volume = fieldNumber(form, "volume");
    // For example, "amb 10 20 0 5 100 0 " followed by the sound's name, with the name last on the
    // line.
    appendLine("amb" + numberFields({x1, x2, y1, y2, pitch, volume}) + " " + sound);
    const Bike& bike = raceBike;
    placeBoxSound(sound, {.group = SoundGroup::Ambience,
                          .listener = {bike.x, bike.y},
                          .from = {x1, y1},
                          .to = {x2, y2},
                          .pitch = pitch,
                          .volume = volume,
                          .loop = 1});
    return "ambience placed, " + span(x1, x2) + heights(y1, y2) + ", " + sound;
}

// The kinds kept in a table of their own, one element each.
std::string placeSingle(const KindForm& shape, const Form& form) {
    const std::string kind = shape.kind;
    const int32_t x1 = fieldNumber(form, leftX), x2 = fieldNumber(form, rightX);
    const int32_t y1 = fieldNumber(form, lowerY), y2 = fieldNumber(form, upperY);
    const std::string where = std::string(shape.placed) + " placed, " + span(x1, x2);
    if (kind == "ramp") {
        // The slot is found before the add, so the ramp's height is read back from the slot that
        // was first free.
        const int slot = nextSlot(ramps, rampFree);
        if (slot < 0) return noRoom(shape.placed);
        addRamp(x1, x2, y2);
        // A height left at 0 is drawn: say the one the ramp got.
        return where + ", height " + std::to_string(ramps[slot].height);
    }
    if (kind == "skydest") {
        if (nextSlot(skyDestroyers, spanFree) < 0) return noRoom(shape.placed);
        addSkyDestroyer(x1, x2, y1);
        return where + ", height " + std::to_string(y1);
    }
    if (kind == "cstrip") {
        const int32_t y = fieldNumber(form, "y");
        if (nextSlot(coolingStrips, spanFree) < 0) return noRoom(shape.placed);
        addCoolingStrip(x1, x2, y);
        return where + ", height " + std::to_string(y);
    }
    if (kind == "bomb") {
        if (nextSlot(bombs, spanFree) < 0) return noRoom(shape.placed);
        addBomb(x1, x2, y1, y2, fieldNumber(form, "Left hand motion trigger"),
                fieldNumber(form, "upper height motion trigger"), fieldNumber(form, "beep counter"));
        return where + heights(y1, y2);
    }
    // Only "barrier" reaches this point. elementForm handles ambience, and placeElement handles
    // box series, terrain and barrier groups before calling here.
    const int32_t strength = fieldNumber(form, "barrier strength");
    if (nextSlot(barriers, spanFree) < 0) return noRoom(shape.placed);
    addBarrier(x1, x2, y1, y2, strength);
    return where + heights(y1, y2) + ", strength " + std::to_string(strength);
}

std::string placeElement(const KindForm& shape, const Form& form) {
    const std::string kind = shape.kind;
    const int32_t x1 = fieldNumber(form, leftX), x2 = fieldNumber(form, rightX);
    const std::string name = shape.placed;
    // The box series is written as a line of its own with the values as typed, and the spoken
    // count is the number of boxes that actually landed in the table.
    if (kind == "manyboxes") {
        const int32_t y = fieldNumber(form, "y"), amount = fieldNumber(form, "amount");
        const int32_t smallest = fieldNumber(form, "minimum size of box in series");
        const int32_t largest = fieldNumber(form, "maximum size of box in series");
        appendLine("manyboxes" + numberFields({x1, x2, y, amount, smallest, largest}));
        const int32_t before = countUsed(boxes, squareFree);
        addBoxSeries(x1, x2, y, amount, smallest, largest);
        return name + " placed, " + std::to_string(countUsed(boxes, squareFree) - before) + " boxes from " +
               span(x1, x2);
    }
    // Terrain has no table check here. It is added, then written as a line ending in its surface
    // word.
    if (kind == "terrain") {
        const int32_t y1 = fieldNumber(form, lowerY), y2 = fieldNumber(form, upperY);
        const std::string surface = fieldText(form, "Surface");
        addTerrain(x1, x2, y1, y2, surface);
        appendLine("terrain" + numberFields({x1, x2, y1, y2}) + " " + surface);
        return name + " placed, " + span(x1, x2) + heights(y1, y2) + ", " + surface;
    }
    if (kind == "manybarriers") {
        const int32_t before = countUsed(barriers, spanFree);
        placeBarrierGroup(x1, x2, fieldNumber(form, "barrier strength"), fieldNumber(form, "Maximum barrier strength"));
        const int32_t placed = countUsed(barriers, spanFree) - before;
        // A group that placed nothing means the barrier table was already full.
        if (placed == 0) return noRoom("barrier");
        return name + " placed, " + std::to_string(placed) + " barriers from " + span(x1, x2);
    }
    return placeSingle(shape, form);
}

}  // namespace

void elementForm(const std::string& kind) {
    const KindForm* shape = findKind(kind);
    if (shape == nullptr) return;
    if (kind == "amb") {
        // The ambience form starts with no OK button; runAmbienceForm adds it once a sound is
        // picked.
        Form form{shape->title, kindFields(*shape), 0};
        form.controls.push_back({selectSoundButton, "", true});
        form.controls.push_back({cancelButton, "", true});
        std::string sound;
        if (runAmbienceForm(form, sound)) speak(placeAmbience(form, sound));
        return;
    }
    Form form = makeForm(shape->title, kindFields(*shape));
    if (runForm(form, checkFields) == okButton) speak(placeElement(*shape, form));
}

void stopLightOrSeriesForm(const std::string& kind) {
    // Any kind other than "stoplight" opens the ramp series form.
    const bool stopLight = kind == "stoplight";
    std::vector<FormControl> fields = {{"x"}};
    if (stopLight) {
        fields.push_back({"Light state"});
        fields.push_back({"time", "10"});
    } else {
        fields.push_back({"Amount"});
    }
    Form form = makeForm(stopLight ? "stop light" : "ramp series", fields);
    if (runForm(form, checkFields) != okButton) return;
    const int32_t x = fieldNumber(form, "x");
    if (stopLight) {
        // Room is checked only after OK, so a full table is reported after the values were typed.
        if (nextSlot(stopLights, squareFree) < 0) {
            speak(noRoom("stop light"));
            return;
        }
        const int32_t state = fieldNumber(form, "Light state"), time = fieldNumber(form, "time");
        addStopLight(x, state, time);
        appendLine("stoplight" + numberFields({x, state, time}));
        speak("stop light placed at " + std::to_string(x));
        return;
    }
    const int32_t before = countUsed(ramps, rampFree);
    placeRampSeries(x, fieldNumber(form, "Amount"));
    const int32_t placed = countUsed(ramps, rampFree) - before;
    speak(placed == 0 ? noRoom("ramp")
                      : "ramp series placed, " + std::to_string(placed) + " ramps from " + std::to_string(x));
}

void placeRampSeries(int32_t x, int32_t amount) {
    // The amount is clamped, so 0 gives 1 and 40 gives 15. Each ramp is 1 to 3 squares wide and 1
    // to 3 high. The next one starts 5 to 7 squares on, so from x = 10 a ramp might span 10 to 12
    // and the next start at 16.
    const int32_t count = clamp(amount, 1, 15);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x2 = x + random(1, 3);
        addRamp(x, x2, random(1, 3));
        x += random(5, 7);
    }
}

void placeBarrierGroup(int32_t x1, int32_t x2, int32_t weakest, int32_t strongest) {
    int32_t x = x1;
    // At most 51 barriers are placed, each 1 to 3 squares wide and from height 0 to 100..200. Each
    // gets a strength drawn between weakest and strongest.
    for (int i = 0; i < 51; ++i) {
        const int32_t right = x + random(1, 3);
        const int32_t top = random(100, 200);
        addBarrier(x, right, 0, top, random(weakest, strongest));
        x += random(5, 8);
        // The test comes after the placing, so the first barrier always goes in. From x1 = 10 to
        // x2 = 20, x reaches 15 to 18, then 20 or more, and the group stops there with two
        // barriers. It also stops within 5 squares of the track's end.
        if (x >= x2 || x >= currentTrack.length - 5) break;
    }
}

}  // namespace tarvex
