#include "persistence/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/blob.h"
#include "core/numbers.h"
#include "core/text.h"
#include "economy/bike.h"
#include "economy/weapons.h"
#include "persistence/atomic_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "state/globals.h"
#include "tracks/track_list.h"
#include "ui/input.h"

namespace tarvex {

namespace {

constexpr int32_t structureVersion = 4;
constexpr int32_t openRetryMs = 7000;
// A weapon line naming a slot beyond this is damage, not a bike: resizing the
// bike's slots to it would take the game down.
constexpr int32_t highestWeaponSlot = 63;

// The kept copies of saves that could not be read are numbered so that an
// older one is never overwritten; this many are far more than any folder holds.
constexpr int mostKeptCopies = 9999;

// Set while loadGame reads or converts the save: a close request answered in
// one of its event passes must not save a career that is not loaded yet over
// the file being read.
bool readingSave = false;

struct ReadingSave {
    ReadingSave() { readingSave = true; }
    ~ReadingSave() { readingSave = false; }
    ReadingSave(const ReadingSave&) = delete;
    ReadingSave& operator=(const ReadingSave&) = delete;
};

// The original bytes of a save that could not be read, or that is about to be
// converted, while no copy of them is kept yet: the save is not replaced until
// one is. Without bytes (the file could not be read) the file itself is moved
// aside instead.
struct UnkeptSave {
    bool pending = false;
    bool haveBytes = false;
    Blob bytes;
};
UnkeptSave unkept;

UnreadableSave unreadable;

std::string savePath() { return saveFileName; }

// Whole numbers are written in decimal without separators.
std::string decimal(double value) { return std::to_string(roundEven(value)); }

// The number of UTF-16 code units the text takes.
size_t utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

std::string utf16leToUtf8(const uint8_t* data, size_t size) {
    std::string out;
    for (size_t i = 0; i + 1 < size; i += 2) {
        char32_t unit = data[i] | (data[i + 1] << 8);
        if (unit == 0) break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < size) {
            const char32_t low = data[i + 2] | (data[i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                unit = 0xFFFD;
            }
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        appendUtf8(out, unit);
    }
    return out;
}

// The save replaced whole (see AtomicFile), through a link when the save is
// one. The open is retried with event passes for up to 7 seconds.
bool writeSaveAtomically(const Blob& block) {
    AtomicFile file(savePath());
    const int32_t start = platform::clockMs();
    for (;;) {
        pollEvents();
        if (file.open()) break;
        if (platform::clockMs() - start >= openRetryMs) return false;
    }
    return file.commit(block.data(), block.size());
}

// Keeps the original bytes of the save as TerrainData.dat.unreadable, or
// .unreadable.2, .3 … beside older copies, which are never overwritten. The
// name of the copy, or empty when none could be made.
std::string keepOriginalSave() {
    const std::string path = savePath();
    const std::string base = path + ".unreadable";
    for (int copy = 1; copy <= mostKeptCopies; ++copy) {
        const std::string name = copy == 1 ? base : base + "." + std::to_string(copy);
        if (!unkept.haveBytes) {
            // Unreadable bytes cannot be copied: the file itself moves aside,
            // linked under the new name first so that nothing is replaced.
            if (::link(path.c_str(), name.c_str()) != 0) {
                if (errno == EEXIST) continue;
                return "";
            }
            ::unlink(path.c_str());
        } else {
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return "";
            }
            const bool written = writeWhole(fd, unkept.bytes.data(), unkept.bytes.size()) && ::fsync(fd) == 0;
            if (::close(fd) != 0 || !written) {
                ::unlink(name.c_str());
                return "";
            }
        }
        syncFolderOf(name);
        unkept = UnkeptSave{};
        return name;
    }
    return "";
}

// A save that cannot be read is kept at once, and start-up tells the player
// where; the new career that follows is written beside it.
void setAsideUnreadable(Blob original, bool haveBytes) {
    unkept = UnkeptSave{true, haveBytes, std::move(original)};
    unreadable.found = true;
    unreadable.keptAs = keepOriginalSave();
}

void showWriteError() {
    platform::messageBox("error",
                         "Couldn't write save data, protected folder? If this error persists, please delete save "
                         "data manually and race again.",
                         platform::MessageIcon::Error);
}

std::string saveText() {
    std::string text = "build:" + std::to_string(structureVersion) + "\r\n";
    for (const TrackRecord& record : trackList) {
        text += "track:" + record.name + ":" + std::to_string(record.tourClears) + ":" +
                std::to_string(record.clears) + ":" + std::to_string(record.losses) + ":" +
                std::to_string(record.bestTime) + "\r\n";
        for (const std::string& story : record.storiesHeard) text += "trackstory:" + record.name + ":" + story + "\r\n";
    }
    for (Bike& bike : garage) {
        if (bike.id == currentBike.id) bike = currentBike;
        text += "bike:" + bike.name + ":" + std::to_string(bike.id) + ":" + decimal(bike.maxspeed) + ":" +
                std::to_string(bike.maxrpm) + ":" + std::to_string(bike.tempermod) + ":" + std::to_string(bike.spool) +
                ":" + std::to_string(bike.strikeout) + ":" + std::to_string(bike.accelTime) + ":" + bike.colour + ":" +
                std::to_string(bike.reserved) + ":" + std::to_string(bike.weight) + ":" + decimal(bike.worth) + "\r\n";
        for (size_t slot = 0; slot < bike.weapons.size(); ++slot) {
            const WeaponSlot& weapon = bike.weapons[slot];
            if (weapon.name.empty()) continue;
            text += "wep:" + std::to_string(bike.id) + ":" + std::to_string(slot) + ":" + weapon.name + ":" +
                    std::to_string(weapon.ammo) + "\r\n";
        }
    }
    text += "coins:" + std::to_string(career.money) + "\r\n";
    text += "cBike:" + std::to_string(currentBike.id) + "\r\n";
    return text;
}

Bike* garageBike(int32_t id) {
    for (Bike& bike : garage) {
        if (bike.id == id) return &bike;
    }
    return nullptr;
}

void readLine(std::string_view line) {
    auto field = [&](int index) { return fieldWithRandom(line, index, ":", 1); };
    auto number = [&](int index) { return readNumber(field(index)); };
    const std::string key = toLower(field(1));
    if (key == "track") {
        TrackRecord record;
        record.name = field(2);
        record.tourClears = number(3);
        record.clears = number(4);
        record.losses = number(5);
        record.bestTime = number(6);
        trackList.push_back(std::move(record));
    } else if (key == "trackstory") {
        const std::string name = field(2);
        for (TrackRecord& record : trackList) {
            if (record.name == name) {
                record.storiesHeard.push_back(field(3));
                break;
            }
        }
    } else if (key == "coins") {
        career.money = number(2);
    } else if (key == "cbike") {
        if (const Bike* bike = garageBike(number(2))) currentBike = *bike;
    } else if (key == "bike") {
        const std::string name = field(2);
        for (const Bike& model : bikeCatalogue) {
            if (model.name != name) continue;
            Bike bike = model;
            bike.id = number(3);
            bike.maxspeed = number(4);
            bike.maxrpm = number(5);
            bike.tempermod = number(6);
            bike.spool = number(7);
            bike.strikeout = number(8);
            bike.accelTime = number(9);
            bike.colour = field(10);
            bike.reserved = number(11);
            bike.weight = number(12);
            bike.worth = number(13);
            garage.push_back(std::move(bike));
            break;
        }
    } else if (key == "wep") {
        const int32_t id = number(2);
        const int32_t slot = number(3);
        const std::string name = field(4);
        if (slot < 0 || slot > highestWeaponSlot) return;
        Bike* owner = garageBike(id);
        const Weapon* definition = nullptr;
        for (const Weapon& weapon : weaponCatalogue) {
            if (weapon.name == name) {
                definition = &weapon;
                break;
            }
        }
        if (owner == nullptr || definition == nullptr) return;
        owner->weapons.resize(static_cast<size_t>(slot) + 1);
        WeaponSlot& target = owner->weapons[static_cast<size_t>(slot)];
        static_cast<Weapon&>(target) = *definition;
        target.ammo = number(5);
    }
    // "store" lines and any other key: nothing.
}

// Steps after the text is known: the bike catalogue, every line in order,
// the bike limits. 1 when at least one track record was read.
int32_t readCareer(std::string_view text) {
    fillBikeCatalogue();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        readLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    for (Bike& bike : garage) applyBikeLimits(bike);
    return trackList.empty() ? 0 : 1;
}

// Files of structure versions 0 to 3 hold the same lines as the new ones, as
// UTF-16LE text without a "build:" line. A block is taken for one only when
// its text is clean (no control characters but tabs and line breaks, no
// broken surrogates) and every line starts with one of the save's keys, a
// track among them: a damaged file or one from another build decrypts to
// bytes whose "version" may read as 0 as well, and must not be converted.
bool readOldSave(const Blob& plain, std::string& text) {
    text = utf16leToUtf8(plain.data(), plain.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F) return false;
    }
    if (text.find("\xEF\xBF\xBD") != std::string::npos) return false;  // a broken surrogate
    bool anyTrack = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 2;
        if (line.empty()) continue;
        const std::string key = toLower(line.substr(0, line.find(':')));
        if (key == "track") {
            anyTrack = true;
        } else if (key != "trackstory" && key != "bike" && key != "wep" && key != "coins" && key != "cbike" &&
                   key != "store") {
            return false;
        }
    }
    return anyTrack;
}

// The old save is rewritten in the new structure, its original bytes kept
// beside it, and the game must start again from the new file. When the new
// file cannot be written the player sees the save's error box and the game
// goes on with the career read from the old one; the first save that can be
// written finishes the change.
SaveLoad convertOldSave(Blob original, const std::string& oldText) {
    const std::string text = "build:" + std::to_string(structureVersion) + "\r\n" + oldText;
    Blob block(text.begin(), text.end());
    block.push_back(0);
    unkept = UnkeptSave{true, true, std::move(original)};
    if (!keepOriginalSave().empty() && encryptBlob(block, dataKey()) && writeSaveAtomically(block)) {
        return SaveLoad::RestartNeeded;
    }
    showWriteError();
    return readCareer(text) == 0 ? SaveLoad::NothingLoaded : SaveLoad::Loaded;
}

}  // namespace

const char* const saveFileName = "TerrainData.dat";

void saveGame() {
    if (ignoreSaves == 1 || readingSave) return;
    // A save that could not be read is never replaced before its bytes are kept.
    if (unkept.pending && keepOriginalSave().empty()) {
        showWriteError();
        return;
    }
    const std::string text = saveText();
    // Zero-padded to twice the text's length in UTF-16 code units, and always
    // room for the UTF-8 text and its zero byte.
    const size_t size = std::max(utf16Length(text) * 2, text.size() + 1);
    Blob block(size, 0);
    std::copy(text.begin(), text.end(), block.begin());
    if (!encryptBlob(block, dataKey()) || !writeSaveAtomically(block)) showWriteError();
}

SaveLoad loadGame() {
    unreadable = UnreadableSave{};
    if (ignoreSaves == 1) return SaveLoad::NothingLoaded;
    const ReadingSave reading;
    std::error_code error;
    const std::string path = savePath();
    if (!std::filesystem::exists(path, error)) return SaveLoad::NothingLoaded;
    Blob block = readFileBlob(path);
    if (block.empty()) {
        // Empty files are what an interrupted write of the old kind left:
        // nothing to keep. A file that exists but cannot be read is kept.
        if (std::filesystem::file_size(path, error) > 0 && !error) setAsideUnreadable({}, false);
        return SaveLoad::NothingLoaded;
    }
    Blob original = block;
    if (!decryptBlob(block, dataKey())) {
        setAsideUnreadable(std::move(original), true);
        return SaveLoad::NothingLoaded;
    }

    const size_t headLength = std::min<size_t>(block.size(), 10);
    const std::string head(reinterpret_cast<const char*>(block.data()), headLength);
    const int32_t version = readNumber(fieldWithRandom(head, 2, ":", 0));
    if (version >= 0 && version <= 3) {
        std::string oldText;
        if (readOldSave(block, oldText)) return convertOldSave(std::move(original), oldText);
        setAsideUnreadable(std::move(original), true);
        return SaveLoad::NothingLoaded;
    }

    std::string_view text(reinterpret_cast<const char*>(block.data()), block.size());
    text = text.substr(0, text.find('\0'));
    // Every file of the new structure starts with its build line; a file
    // that does not is damaged where it starts, and the lines that survive
    // would make half a career.
    if (text.substr(0, 6) != "build:" || readCareer(text) == 0) {
        setAsideUnreadable(std::move(original), true);
        return SaveLoad::NothingLoaded;
    }
    return SaveLoad::Loaded;
}

const UnreadableSave& unreadableSave() { return unreadable; }

}  // namespace tarvex
