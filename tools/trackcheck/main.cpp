// tarvex-trackcheck: rides every catalogue bike a track lets in over it with
// the real race loop, and reports where a player would be trapped.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/pack.h"
#include "core/blob.h"
#include "core/text.h"
#include "rides/track_check.h"

namespace {

// Status 1 covers both a trapped track and one that cannot be checked, because report.trapped()
// decides it in main.
constexpr const char* usageText =
    "usage: tarvex-trackcheck [--json] [--seeds N] FILE...\n"
    "  FILE       a track file (NAME.mpp) or a track pack (map.dat): every track in it\n"
    "  --json     one JSON object per track, one a line\n"
    "  --seeds N  draws of the random fields and of the race's chances per ride (default 3)\n"
    "exit status: 0 every track passes, 1 a track traps a bike or cannot be checked, 2 bad usage\n"
    "or a file that cannot be read\n";

int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

using Tracks = std::vector<std::pair<std::string, std::string>>;  // file name, text

// Only '/' counts as a separator, so "dir/x.mpp" gives "x.mpp".
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readTracks(const std::string& path, Tracks& tracks) {
    const std::string name = baseName(path);
    // The suffix test ignores case and needs a name longer than four characters, so a file named
    // just ".mpp" is opened as a pack.
    if (name.size() > 4 && tarvex::toLower(name.substr(name.size() - 4)) == ".mpp") {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        tracks.emplace_back(name, bytes.str());
        return true;
    }
    tarvex::PackReader pack;
    if (!tarvex::openPack(path, pack)) return false;
    tarvex::PackEntry entry;
    for (tarvex::rewindPack(pack); tarvex::nextEntry(pack, entry);) {
        tarvex::Blob blob;
        // An entry that fails to unpack or decrypt is dropped silently. The pack still counts as
        // read, so a pack that yields no tracks returns true.
        if (!tarvex::unpackEntry(pack, entry, blob) || !tarvex::decryptBlob(blob)) continue;  // as the game skips it
        tracks.emplace_back(entry.name, std::string(blob.begin(), blob.end()));
    }
    tarvex::closePack(pack);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    tarvex::rides::CheckOptions options;
    Tracks tracks;
    for (int i = 1; i < argc; ++i) {
        // Options and files may come in any order; --seeds still applies to every track, since
        // checking starts only after parsing.
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, which is rejected below. "3x" reads as
            // 3.
            const int seeds = std::atoi(argv[++i]);
            if (seeds < 1) return usage();
            options.seeds = static_cast<unsigned>(seeds);
        } else if (argv[i][0] == '-') {
            return usage();
        } else if (!readTracks(argv[i], tracks)) {
            std::fprintf(stderr, "tarvex-trackcheck: %s is neither a readable track file (.mpp) nor a track pack\n",
                         argv[i]);
            return 2;
        }
    }
    // No tracks at all, for example from packs whose entries were all skipped, gives status 2.
    if (tracks.empty()) return usage();
    bool trapped = false;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [file, text] : tracks) {
        const tarvex::rides::TrackReport report = tarvex::rides::checkTrack(file, text, options);
        // One trapped track sets the status, but the remaining tracks are still checked and
        // reported.
        trapped = trapped || report.trapped();
        // reportJson ends without a newline, so one is added here to keep one object per line. The
        // flush shows each report as soon as it is done.
        std::cout << (json ? tarvex::rides::reportJson(report) + "\n" : tarvex::rides::reportText(report))
                  << std::flush;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The timing goes to stderr, so stdout holds only the reports.
    std::fprintf(stderr, "checked %zu tracks in %.1f s\n", tracks.size(), seconds);
    return trapped ? 1 : 0;
}
