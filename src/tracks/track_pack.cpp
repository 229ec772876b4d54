#include "tracks/track_pack.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "audio/pack.h"
#include "core/blob.h"
#include "core/text.h"
#include "state/globals.h"
#include "ui/dialogs.h"
#include "ui/screens.h"

namespace tarvex {

namespace {

// The track files of a folder: regular files ending in ".mpp" (any case), in
// name order so that the same folder always gives the same pack.
std::vector<std::filesystem::directory_entry> trackFiles(const std::string& mapsDir) {
    std::vector<std::filesystem::directory_entry> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(mapsDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 4 || !equalsIgnoreCase(name.substr(name.size() - 4), ".mpp")) continue;
        std::error_code statError;
        if (!it->is_regular_file(statError)) continue;
        files.push_back(*it);
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return files;
}

}  // namespace

int32_t packTrackFolder(const std::string& mapsDir, const std::string& packPath) {
    PackWriter pack;
    if (!createPack(packPath, pack)) return -1;
    int32_t count = 0;
    bool written = true;
    for (const auto& file : trackFiles(mapsDir)) {
        std::error_code ec;
        const uintmax_t size = file.file_size(ec);
        if (ec || size < 17) continue;  // the cipher refuses blobs of 16 bytes or less
        Blob blob = readFileBlob(file.path().string());
        // A file that cannot be read leaves an empty entry, which the loader skips.
        if (!encryptBlob(blob, dataKey())) blob.clear();
        written = appendEntry(pack, file.path().filename().string(), blob.data(), blob.size(), 0) && written;
        ++count;
    }
    written = closePackWriter(pack) && written;
    return written ? count : -1;
}

std::string findTrackFile(const std::string& mapsDir, const std::string& fileName) {
    for (const auto& file : trackFiles(mapsDir)) {
        const std::string name = file.path().filename().string();
        if (equalsIgnoreCase(name, fileName)) return name;
    }
    return "";
}

Screen packTracks() {
    const Screen mainMenu{ScreenKind::MainMenu};
    if (findTrackFile("maps", firstTrackName).empty() &&
        !askYesNo(std::string("The maps folder has no ") + firstTrackName +
                  ", the track a new career starts on. Pack without it?")) {
        return mainMenu;
    }
    const std::string pack = "map.dat", previous = "map.dat.previous";
    std::error_code error;
    const bool hadPack = std::filesystem::exists(pack, error);
    if (hadPack && !std::filesystem::copy_file(pack, previous, std::filesystem::copy_options::overwrite_existing,
                                                error)) {
        readOutDialog("map.dat could not be kept as " + previous + ": " + error.message() + ". No maps were packed.");
        return mainMenu;
    }
    const int32_t count = packTrackFolder("maps", pack);
    // A pack that could not be written is reported as such, never as a count,
    // and the one it was to replace goes back in its place.
    if (count < 0) {
        if (hadPack) {
            std::filesystem::copy_file(previous, pack, std::filesystem::copy_options::overwrite_existing, error);
        }
        readOutDialog("map.dat could not be written. No maps were packed.");
        return mainMenu;
    }
    readOutDialog(std::to_string(count) + " maps were packed.");
    return mainMenu;
}

}  // namespace tarvex
