#include "tracks/track_loader.h"

#include <string_view>
#include <vector>

#include "audio/pack.h"
#include "audio/sound_pool.h"
#include "core/blob.h"
#include "core/numbers.h"
#include "core/text.h"
#include "economy/bike.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "state/globals.h"
#include "state/race_state.h"
#include "tracks/element_sounds.h"
#include "tracks/elements.h"
#include "tracks/terrain.h"
#include "tracks/track_list.h"
#include "tracks/track_text.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

using namespace trackfile;

constexpr const char* trackPackName = "map.dat";

struct Requirements {
    int32_t strikeRecommended = 0, strikeRequired = 0;
    int32_t speedGrace = 0, speedRequired = 0;
    int32_t accelGrace = 0, accelRequired = 0;
};

void playStorySound(const char* name) { playSound(racePool, name, {.group = SoundGroup::Interface}); }

std::string joinedList(const std::vector<std::string>& entries) {
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += ", ";
        text += entries[i];
    }
    return text + ".";
}

LoadResult refuse() {
    clearTrack();
    return LoadResult::Refused;
}

// Failures and warnings of the track's requirements; false when the bike may not race.
bool checkRequirements(const Requirements& req) {
    std::vector<std::string> failures;
    std::vector<std::string> warnings;
    if (req.speedRequired > 0 && req.speedRequired > raceBike.maxspeed) failures.push_back("maximum speed insufficient");
    if (req.accelRequired > 0 && raceBike.accelTime > req.accelRequired) {
        failures.push_back("performance and handling insufficient");
    }
    if (req.strikeRequired == 1 && raceBike.strikeout == 0) failures.push_back("Strikeout Kit not installed and is required");
    if (req.speedGrace > 0 && req.speedGrace > raceBike.maxspeed) {
        warnings.push_back("maximum speed borders acceptable limitations");
    }
    if (req.accelGrace > 0 && raceBike.accelTime > req.accelGrace) {
        warnings.push_back("performance and handling borders acceptable limitations");
    }
    if (req.strikeRecommended == 1 && raceBike.strikeout == 0) warnings.push_back("Strikeout kit recommended");
    if (!failures.empty()) {
        readOutDialog("Your bike does not meet the requirements to race here. " + joinedList(failures),
                      {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
        return false;
    }
    if (!warnings.empty()) {
        readOutDialog("Grace limits, your bike is within grace limitations of our track. " + joinedList(warnings),
                      {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
    }
    return true;
}

// A story told from the track file: its pages are spoken one by one, each
// waiting for Return; Shift with Return skips the rest.
enum class StoryStep {
    NotTaken,     // not in a story: the line is read as an ordinary line
    Taken,        // a page, or a story line inside a story
    EndsReading,  // the story ended normally, and with it the reading
};

class StoryReader {
public:
    // A "story ID" line: the story is told unless the player skips stories
    // already heard and has heard this one.
    void begin(const std::string& storyId) {
        id_ = storyId;
        if (settings.skipReadDialogs == 0 || storyHeard(currentTrack.name, id_) == 0) {
            playStorySound("storystart.flac");
            active_ = true;
        }
    }

    StoryStep take(std::string_view raw) {
        if (!active_) return StoryStep::NotTaken;
        if (raw.substr(0, 5) == "story") return StoryStep::Taken;
        if (raw == "endstory" || raw.empty()) {
            end();
            return StoryStep::EndsReading;
        }
        std::string page(raw);
        if (!firstPageDone_) {
            page += " Press enter to continue, add shift to skip.";
            firstPageDone_ = true;
        }
        speak(page);
        const ScreenHelp help(std::string("Return: the next page. Shift and Return: skip the story. ") + repeatKeyHelp);
        for (;;) {
            pollEvents();
            if (keyHit(key::Return) == 1) break;
        }
        if (keyDown(key::LeftShift) || keyDown(key::RightShift)) {
            end();  // the remaining pages are read as ordinary lines
        } else {
            playStorySound("storyscroll.flac");
        }
        return StoryStep::Taken;
    }

private:
    void end() {
        playStorySound("storyend.flac");
        active_ = false;
        firstPageDone_ = false;
        wait(200);
        markStoryHeard(currentTrack.name, id_);
    }

    bool active_ = false;
    bool firstPageDone_ = false;
    std::string id_;
};

// What the lines of a track file build up besides the element tables.
struct TrackReading {
    Requirements requirements;
    StoryReader story;
};

// Step 5's check: the first line, its fields expanded and joined, names the
// track whatever the case.
bool namesTheTrack(std::string_view firstLine, const std::string& name) {
    const Line first{splitFields(firstLine)};
    std::string expanded;
    for (size_t i = 0; i < first.fields.size(); ++i) {
        if (i > 0) expanded += ' ';
        expanded += first.text(i);
    }
    return toLower(expanded) == toLower(withoutAll(name, ".mpp"));
}

// "music FILE": the track's loop and its second layer, FILE-b.flac, which
// must exist.
bool readMusic(const Line& line, TrackReading&) {
    if (isSoundPlaying(racePool, currentTrack.music) == 1) stopSound(racePool, currentTrack.music);
    const std::string music = line.rest();
    currentTrack.music = playSound(racePool, music, {.group = SoundGroup::Music, .loop = 1, .volume = -65});
    const std::string layer = withoutAll(music, ".flac") + "-b.flac";
    currentTrack.musicAlt = playSound(racePool, layer, {.group = SoundGroup::Music, .loop = 1, .volume = -100});
    if (currentTrack.musicAlt < 1) {
        platform::messageBox("error", "music incorrectly set or improperly named. " + layer,
                             platform::MessageIcon::Error);
        return false;
    }
    return true;
}

// "amb X1 X2 Y1 Y2 PITCH VOLUME FILE": a looping sound over a box of squares.
bool readAmbience(const Line& line, TrackReading&) {
    const int32_t listenerX = raceBike.crashed ? raceBike.wreckX : raceBike.x;
    const int32_t listenerY = raceBike.crashed ? raceBike.wreckY : raceBike.y;
    // Fields are read from the last to the first, so random fields
    // draw in the order the game has always drawn them.
    const std::string name = line.text(7);
    const int32_t volume = line.number(6), pitch = line.number(5);
    const int32_t toY = line.number(4), fromY = line.number(3), toX = line.number(2), fromX = line.number(1);
    placeBoxSound(name, {.group = SoundGroup::Ambience,
                         .listener = {listenerX, listenerY},
                         .from = {fromX, fromY},
                         .to = {toX, toY},
                         .pitch = pitch,
                         .volume = volume,
                         .loop = 1});
    return true;
}

// One keyword of the track file and how its line is read; false refuses the
// track. Each call keeps its fields in one expression, as the game always
// has, so fields with random draws draw in the same order.
struct Keyword {
    std::string_view word;
    bool (*read)(const Line& line, TrackReading& reading);
};

const Keyword keywords[] = {
    {"music", readMusic},
    {"ramp",
     [](const Line& line, TrackReading&) {
         addRamp(line.number(1), line.number(2), line.number(3));
         return true;
     }},
    {"destroyer",
     [](const Line& line, TrackReading&) {
         addSkyDestroyer(line.number(1), line.number(2), line.number(3));
         return true;
     }},
    {"bomb",
     [](const Line& line, TrackReading&) {
         addBomb(line.number(1), line.number(2), line.number(3), line.number(4), line.number(5), line.number(6),
                 line.number(7));
         return true;
     }},
    {"stoplight",
     [](const Line& line, TrackReading&) {
         addStopLight(line.number(1), line.number(2), line.number(3));
         return true;
     }},
    {"cpad",
     [](const Line& line, TrackReading&) {
         addCoolingStrip(line.number(1), line.number(2), line.number(3));
         return true;
     }},
    {"barrier",
     [](const Line& line, TrackReading&) {
         addBarrier(line.number(1), line.number(2), line.number(3), line.number(4), line.number(5));
         return true;
     }},
    {"length",
     [](const Line& line, TrackReading&) {
         currentTrack.length = line.number(1);
         return true;
     }},
    {"reward",
     [](const Line& line, TrackReading&) {
         currentTrack.rewardLeft = line.number(1);
         return true;
     }},
    {"tpoint",
     [](const Line& line, TrackReading&) {
         recordResult(currentTrack.name, -1, line.rest());
         return true;
     }},
    {"amb", readAmbience},
    {"manyboxes",
     [](const Line& line, TrackReading&) {
         addBoxSeries(line.number(1), line.number(2), line.number(3), line.number(4), line.number(5),
                      line.number(6));
         return true;
     }},
    {"strikereq",
     [](const Line& line, TrackReading& reading) {
         reading.requirements.strikeRecommended = line.number(1);
         reading.requirements.strikeRequired = line.number(2);
         return true;
     }},
    {"speedreq",
     [](const Line& line, TrackReading& reading) {
         reading.requirements.speedGrace = line.number(1);
         reading.requirements.speedRequired = line.number(2);
         return true;
     }},
    {"acreq",
     [](const Line& line, TrackReading& reading) {
         reading.requirements.accelGrace = line.number(1);
         reading.requirements.accelRequired = line.number(2);
         return true;
     }},
    {"terrain",
     [](const Line& line, TrackReading&) {
         addTerrain(line.number(1), line.number(2), line.number(3), line.number(4), line.text(5));
         return true;
     }},
    {"story",
     [](const Line& line, TrackReading& reading) {
         reading.story.begin(line.text(1));
         return true;
     }},
};

// One line of the track file by its first field, whatever the case; a line
// with no known keyword is passed over. False refuses the track.
bool readLine(const Line& line, TrackReading& reading) {
    const std::string keyword = toLower(line.text(0));
    for (const Keyword& entry : keywords) {
        if (entry.word == keyword) return entry.read(line, reading);
    }
    return true;
}

// Steps 8 to 12, once every line is read: the bike against the requirements,
// the length, the race clock, boxes too near a ramp, the music in step.
LoadResult finishLoading(const Requirements& requirements) {
    if (!checkRequirements(requirements)) return refuse();
    if (currentTrack.length <= 0) {
        platform::messageBox("error", "Map length value is not set.", platform::MessageIcon::Error);
        return refuse();
    }

    // The race time runs from here.
    currentTrack.raceStart = platform::clockMs();

    // Boxes 1 to 3 squares before a ramp's first square are taken away.
    for (Box& box : boxes) {
        if (box.x <= 0) continue;
        const int32_t distance = rampStartAhead(box.x, 3);
        if (distance >= 1 && distance <= 18) {
            stopSound(racePool, box.sound);
            box.x = 0;
            box.y = 0;
        }
    }

    // Both music layers start in step.
    rewindSound(racePool, currentTrack.musicAlt);
    rewindSound(racePool, currentTrack.music);
    return LoadResult::Loaded;
}

}  // namespace

bool isTrackKeyword(std::string_view word) {
    const std::string lower = toLower(word);
    for (const Keyword& entry : keywords) {
        if (entry.word == lower) return true;
    }
    return false;
}

LoadResult loadTrack(const std::string& name) {
    // Steps 1 to 3: the entry from the track pack.
    PackReader pack;
    if (!openPack(trackPackName, pack)) {
        platform::messageBox("Game error", "Map data is not defined or is deleted.", platform::MessageIcon::Error);
        return refuse();
    }
    Blob block;
    PackEntry entry;
    if (findEntry(pack, name, entry)) unpackEntry(pack, entry, block);
    closePack(pack);
    if (block.empty()) return LoadResult::NoEntry;

    // Step 4: an entry that cannot be decrypted reads as no text, which fails
    // the validation.
    if (!decryptBlob(block, dataKey())) block.clear();
    return loadTrackText(name, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
}

LoadResult loadTrackText(const std::string& name, std::string_view bytes) {
    // Step 5: the text ends at the first zero byte; its first line must be the track's name.
    bytes = bytes.substr(0, bytes.find('\0'));
    const std::string text = windows1252ToUtf8(bytes);
    const std::vector<std::string_view> lines = splitLines(text);
    if (!namesTheTrack(lines[0], name)) {
        readOutDialog("Error, could not validate requested data.",
                      {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
        return refuse();
    }

    // Steps 6 and 7: the lines.
    currentTrack.name = name;
    TrackReading reading;
    for (std::string_view raw : lines) {
        const StoryStep step = reading.story.take(raw);
        if (step == StoryStep::EndsReading) break;
        if (step == StoryStep::Taken) continue;
        if (!readLine(Line{splitFields(raw)}, reading)) return refuse();
    }
    return finishLoading(reading.requirements);
}

}  // namespace tarvex
