// The track's attributes (reward, music, travel point) and the sound picker
// of the ambience form.
#include <string>

#include "audio/pack.h"
#include "audio/sound_pool.h"
#include "builder/builder.h"
#include "builder/form_fields.h"
#include "core/text.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/track_text.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace tarvex {
namespace {


// The travel point names a track file: one that could be saved, other than
// this one (a tour would never leave it).
FormProblem checkTravelPoint(const std::string& typed) {
    // An empty travel point is allowed and means none. The extension is stripped before the name
    // rules run, and a name equal to the current track in any letter case is refused.
    if (typed.empty()) return {};
    const std::string name = withoutTrackExtension(typed);
    const std::string problem = trackNameProblem(name);
    if (!problem.empty()) return {"travelpoint", "travelpoint: " + problem};
    if (equalsIgnoreCase(name, currentTrack.name)) return {"travelpoint", "A track cannot lead to itself."};
    return {};
}

// Checks run in order (generic fields, then music, then travel point), and only the first problem
// found is returned, with its field's label.
FormProblem checkAttributes(const Form& form) {
    FormProblem problem = checkFields(form);
    if (!problem.label.empty()) return problem;
    const std::string musicProblem = trackTextProblem(fieldText(form, "music"));
    if (!musicProblem.empty()) return {"music", "music: " + musicProblem};
    return checkTravelPoint(fieldText(form, "travelpoint"));
}

void stopTrackMusic() {
    stopSound(racePool, currentTrack.music);
    stopSound(racePool, currentTrack.musicAlt);
    currentTrack.music = 0;
    currentTrack.musicAlt = 0;
}

// The music pair of that name in place of the one playing, both from their
// beginning; false, and the pair playing left alone, when either loop cannot
// start.
bool startTrackMusic(const std::string& name) {
    // The main loop starts at -60 dB and its layer at -50 dB; the layer's name drops ".flac" and
    // adds "-b.flac", so "race.flac" pairs with "race-b.flac".
    const int32_t music = playSound(racePool, name, {.group = SoundGroup::Music, .loop = 1, .volume = -60});
    const std::string layer = trackfile::withoutAll(name, ".flac") + "-b.flac";
    const int32_t musicAlt = playSound(racePool, layer, {.group = SoundGroup::Music, .loop = 1, .volume = -50});
    // Ids below 1 mean failure. The old pair is only stopped after both new loops started, so a
    // failure leaves it playing.
    if (music < 1 || musicAlt < 1) {
        stopSound(racePool, music);
        stopSound(racePool, musicAlt);
        return false;
    }
    stopTrackMusic();
    currentTrack.music = music;
    currentTrack.musicAlt = musicAlt;
    // Both loops are rewound so the pair starts together from the beginning.
    rewindSound(racePool, currentTrack.music);
    rewindSound(racePool, currentTrack.musicAlt);
    return true;
}

void setTrackMusic(const std::string& name) {
    // The same name does nothing, so confirming the form again does not restart the music. On
    // failure musicName keeps the old name, which matches the pair still playing.
    if (name == builder.musicName) return;
    if (name.empty()) {
        stopTrackMusic();
        builder.musicName.clear();
    } else if (startTrackMusic(name)) {
        builder.musicName = name;
    } else {
        readOutDialog("Error, music improperly set", {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
    }
}

}  // namespace

void attributesForm() {
    Form form = makeForm("set map attributes", {{"reward", std::to_string(currentTrack.rewardLeft)},
                                                 {"music", builder.musicName},
                                                 {"travelpoint", builder.travelPoint}});
    if (runForm(form, checkAttributes) != okButton) return;
    currentTrack.rewardLeft = fieldNumber(form, "reward");
    const std::string travelPoint = fieldText(form, "travelpoint");
    // "next" and "next" with the extension are both stored as the bare name plus trackExtension.
    builder.travelPoint = travelPoint.empty() ? "" : withoutTrackExtension(travelPoint) + trackExtension;
    setTrackMusic(fieldText(form, "music"));
}

// Every entry name in sounds.dat becomes a menu item whose id is that name; if the pack cannot be
// opened, the menu has no items.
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
