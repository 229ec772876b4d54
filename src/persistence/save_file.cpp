#include "persistence/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// Set when the save file found at start could not be read: the first save of
// the run keeps it beside the new one instead of destroying it.
bool keepUnreadableSave = false;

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
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0x10000) {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (unit >> 18));
            out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

// Writes the whole block to a file beside the save and renames it over the
// save once it is safely on disk, so the folder always holds either the
// complete old save or the complete new one. The open is retried with event
// passes for up to 7 seconds.
bool writeSaveAtomically(const Blob& block) {
    const std::string path = savePath();
    const std::string temporary = path + ".tmp";
    const int32_t start = platform::clockMs();
    int fd = -1;
    for (;;) {
        pollEvents();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0 || platform::clockMs() - start >= openRetryMs) break;
    }
    if (fd < 0) return false;
    size_t written = 0;
    while (written < block.size()) {
        const ssize_t n = ::write(fd, block.data() + written, block.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool complete = written == block.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!complete) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (keepUnreadableSave) {
        std::error_code error;
        std::filesystem::rename(path, path + ".unreadable", error);
        keepUnreadableSave = false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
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
    text += "coins:" + std::to_string(money) + "\r\n";
    text += "cBike:" + std::to_string(currentBike.id) + "\r\n";
    return text;
}

// Files of structure versions 0 to 3 hold the same lines as UTF-16LE text
// without a "build:" line. They are rewritten in the new structure, and the
// game starts again from the new file.
void convertOldSave(const Blob& plain) {
    const std::string text = "build:" + std::to_string(structureVersion) + "\r\n" + utf16leToUtf8(plain.data(), plain.size());
    Blob block(text.begin(), text.end());
    block.push_back(0);
    if (encryptBlob(block, dataKey())) writeSaveAtomically(block);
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
        money = number(2);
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

}  // namespace

const char* const saveFileName = "TerrainData.dat";

void saveGame() {
    if (ignoreSaves == 1) return;
    const std::string text = saveText();
    // Zero-padded to twice the text's length in UTF-16 code units, and always
    // room for the UTF-8 text and its zero byte.
    const size_t size = std::max(utf16Length(text) * 2, text.size() + 1);
    Blob block(size, 0);
    std::copy(text.begin(), text.end(), block.begin());
    if (!encryptBlob(block, dataKey()) || !writeSaveAtomically(block)) showWriteError();
}

SaveLoad loadGame() {
    if (ignoreSaves == 1) return SaveLoad::NothingLoaded;
    std::error_code error;
    const std::string path = savePath();
    if (!std::filesystem::exists(path, error)) return SaveLoad::NothingLoaded;
    Blob block = readFileBlob(path);
    if (block.empty()) {
        // Empty files are what an interrupted write of the old kind left:
        // nothing to keep. A file that exists but cannot be read is kept.
        keepUnreadableSave = std::filesystem::file_size(path, error) > 0 && !error;
        return SaveLoad::NothingLoaded;
    }
    if (!decryptBlob(block, dataKey())) {
        keepUnreadableSave = true;
        return SaveLoad::NothingLoaded;
    }

    const size_t headLength = std::min<size_t>(block.size(), 10);
    const std::string head(reinterpret_cast<const char*>(block.data()), headLength);
    const int32_t version = readNumber(fieldWithRandom(head, 2, ":", 0));
    if (version >= 0 && version <= 3) {
        // A converted block too short to encrypt would be converted again at
        // every start; such a file holds nothing to convert.
        if (utf16leToUtf8(block.data(), block.size()).size() + 10 > 16) {
            convertOldSave(block);
            return SaveLoad::RestartNeeded;
        }
        keepUnreadableSave = true;
        return SaveLoad::NothingLoaded;
    }

    std::string_view text(reinterpret_cast<const char*>(block.data()), block.size());
    text = text.substr(0, text.find('\0'));
    fillBikeCatalogue();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        readLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    for (Bike& bike : garage) applyBikeLimits(bike);
    if (trackList.empty()) {
        keepUnreadableSave = true;
        return SaveLoad::NothingLoaded;
    }
    return SaveLoad::Loaded;
}

}  // namespace tarvex
