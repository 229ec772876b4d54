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
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

constexpr const char* trackPackName = "map.dat";

// Track files are single-byte text in the Windows-1252 code page; the game
// keeps text as UTF-8.
std::string windows1252ToUtf8(std::string_view bytes) {
    // The 0x80..0x9F row of Windows-1252; 0 where the code page leaves a gap.
    static const char16_t highRow[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    std::string text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) {
        char32_t code = c;
        if (c >= 0x80 && c < 0xA0) code = highRow[c - 0x80] != 0 ? highRow[c - 0x80] : 0xFFFD;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// Lines end at CR LF only; a lone LF is part of its line. A final CR LF gives
// one more, empty, line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

// Fields are separated by single spaces; two spaces in a row give an empty field.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(' ', start);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// A field as the track file means it: random(a,b) becomes a fresh random number.
std::string expand(std::string_view field) { return fieldWithRandom(field, 1, " ", 1); }

struct Line {
    std::vector<std::string_view> fields;

    std::string text(size_t index) const { return index < fields.size() ? expand(fields[index]) : std::string(); }
    int32_t number(size_t index) const { return readNumber(text(index)); }
    // Fields 2 to the last, each expanded, joined again with single spaces.
    std::string rest() const {
        std::string joined;
        for (size_t i = 1; i < fields.size(); ++i) {
            if (i > 1) joined += ' ';
            joined += expand(fields[i]);
        }
        return joined;
    }
};

std::string withoutAll(std::string text, std::string_view part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

struct Requirements {
    int32_t strikeRecommended = 0, strikeRequired = 0;
    int32_t speedGrace = 0, speedRequired = 0;
    int32_t accelGrace = 0, accelRequired = 0;
};

void playStorySound(const char* name) { playSound(racePool, name, 0, 0, 0, 0, 0, 100); }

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

}  // namespace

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
    {
        const Line first{splitFields(lines[0])};
        std::string expanded;
        for (size_t i = 0; i < first.fields.size(); ++i) {
            if (i > 0) expanded += ' ';
            expanded += first.text(i);
        }
        if (toLower(expanded) != toLower(withoutAll(name, ".mpp"))) {
            readOutDialog("Error, could not validate requested data.",
                          {.openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac"});
            return refuse();
        }
    }

    // Steps 6 and 7: the lines.
    currentTrack.name = name;
    Requirements req;
    bool inStory = false;
    bool firstPageDone = false;
    std::string storyId;
    auto endStory = [&]() {
        playStorySound("storyend.flac");
        inStory = false;
        firstPageDone = false;
        wait(200);
        markStoryHeard(currentTrack.name, storyId);
    };
    for (std::string_view raw : lines) {
        if (inStory) {
            if (raw.substr(0, 5) == "story") continue;
            if (raw == "endstory" || raw.empty()) {
                endStory();
                break;  // a story that ends normally ends the reading
            }
            std::string page(raw);
            if (!firstPageDone) {
                page += " Press enter to continue, add shift to skip.";
                firstPageDone = true;
            }
            speak(page);
            for (;;) {
                pollEvents();
                if (keyHit(key::Return) == 1) break;
            }
            if (keyDown(key::LeftShift) || keyDown(key::RightShift)) {
                endStory();  // the remaining pages are read as ordinary lines
            } else {
                playStorySound("storyscroll.flac");
            }
            continue;
        }

        const Line line{splitFields(raw)};
        const std::string keyword = toLower(line.text(0));
        if (keyword == "music") {
            if (isSoundPlaying(racePool, currentTrack.music) == 1) stopSound(racePool, currentTrack.music);
            const std::string music = line.rest();
            currentTrack.music = playSound(racePool, music, 1, 0, 0, 0, -65, 100);
            const std::string layer = withoutAll(music, ".flac") + "-b.flac";
            currentTrack.musicAlt = playSound(racePool, layer, 1, 0, 0, 0, -100, 100);
            if (currentTrack.musicAlt < 1) {
                platform::messageBox("error", "music incorrectly set or improperly named. " + layer,
                                     platform::MessageIcon::Error);
                return refuse();
            }
        } else if (keyword == "ramp") {
            addRamp(line.number(1), line.number(2), line.number(3));
        } else if (keyword == "destroyer") {
            addSkyDestroyer(line.number(1), line.number(2), line.number(3));
        } else if (keyword == "bomb") {
            addBomb(line.number(1), line.number(2), line.number(3), line.number(4), line.number(5), line.number(6),
                    line.number(7));
        } else if (keyword == "stoplight") {
            addStopLight(line.number(1), line.number(2), line.number(3));
        } else if (keyword == "cpad") {
            addCoolingStrip(line.number(1), line.number(2), line.number(3));
        } else if (keyword == "barrier") {
            addBarrier(line.number(1), line.number(2), line.number(3), line.number(4), line.number(5));
        } else if (keyword == "length") {
            currentTrack.length = line.number(1);
        } else if (keyword == "reward") {
            currentTrack.rewardLeft = line.number(1);
        } else if (keyword == "tpoint") {
            recordResult(currentTrack.name, -1, line.rest());
        } else if (keyword == "amb") {
            const int32_t listenerX = raceBike.crashed ? raceBike.wreckX : raceBike.x;
            const int32_t listenerY = raceBike.crashed ? raceBike.wreckY : raceBike.y;
            // Fields are read from the last to the first, so random fields
            // draw in the order the game has always drawn them.
            const std::string name = line.text(7);
            const int32_t volume = line.number(6), pitch = line.number(5);
            const int32_t toY = line.number(4), fromY = line.number(3), toX = line.number(2), fromX = line.number(1);
            placeBoxSound(name, {.listener = {listenerX, listenerY},
                                 .from = {fromX, fromY},
                                 .to = {toX, toY},
                                 .pitch = pitch,
                                 .volume = volume,
                                 .loop = 1});
        } else if (keyword == "manyboxes") {
            addBoxSeries(line.number(1), line.number(2), line.number(3), line.number(4), line.number(5),
                         line.number(6));
        } else if (keyword == "strikereq") {
            req.strikeRecommended = line.number(1);
            req.strikeRequired = line.number(2);
        } else if (keyword == "speedreq") {
            req.speedGrace = line.number(1);
            req.speedRequired = line.number(2);
        } else if (keyword == "acreq") {
            req.accelGrace = line.number(1);
            req.accelRequired = line.number(2);
        } else if (keyword == "terrain") {
            addTerrain(line.number(1), line.number(2), line.number(3), line.number(4), line.text(5));
        } else if (keyword == "story") {
            storyId = line.text(1);
            if (settings.skipReadDialogs == 0 || storyHeard(currentTrack.name, storyId) == 0) {
                playStorySound("storystart.flac");
                inStory = true;
            }
        }
    }

    // Steps 8 and 9.
    if (!checkRequirements(req)) return refuse();
    if (currentTrack.length <= 0) {
        platform::messageBox("error", "Map length value is not set.", platform::MessageIcon::Error);
        return refuse();
    }

    // Step 10: the race time runs from here.
    currentTrack.raceStart = platform::clockMs();

    // Step 11: boxes 1 to 3 squares before a ramp's first square are taken away.
    for (Box& box : boxes) {
        if (box.x <= 0) continue;
        const int32_t distance = rampStartAhead(box.x, 3);
        if (distance >= 1 && distance <= 18) {
            stopSound(racePool, box.sound);
            box.x = 0;
            box.y = 0;
        }
    }

    // Step 12: both music layers start in step.
    rewindSound(racePool, currentTrack.musicAlt);
    rewindSound(racePool, currentTrack.music);
    return LoadResult::Loaded;
}

}  // namespace tarvex
