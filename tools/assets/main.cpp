// tarvex-assets OUTDIR [--loose DIR] [--seed N] [--maps MAPSDIR]
// Synthesises every sound of the game, encodes each as FLAC and writes the
// encrypted sound pack OUTDIR/sounds.dat; --loose also writes the plain FLAC
// files into DIR, --maps also packs the track folder into OUTDIR/map.dat.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/pack.h"
#include "catalogue.h"
#include "core/blob.h"
#include "flac_out.h"
#include "tracks/track_pack.h"

using namespace tarvex;
using namespace tarvex::assets;

namespace {

int usage() {
    std::fprintf(stderr, "usage: tarvex-assets OUTDIR [--loose DIR] [--seed N] [--maps MAPSDIR]\n");
    return 2;
}

// Returns false when the file cannot be opened or the write fails; the stream state is checked
// before it closes.
bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, looseDir, mapsDir;
    uint64_t seed = 1;
    // An option needs a following value, and a second positional argument or an unknown flag ends
    // in usage. For example, "out --seed 7" gives outDir "out" and seed 7, while a trailing
    // "--loose" with nothing after it is rejected.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--loose" || arg == "--seed" || arg == "--maps") && i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--loose") looseDir = value;
            else if (arg == "--maps") mapsDir = value;
            else seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            return usage();
        }
    }
    if (outDir.empty()) return usage();
    std::error_code ec;
    // Errors are ignored here; a missing directory shows up later when createPack or writeFile
    // fails.
    std::filesystem::create_directories(outDir, ec);
    if (!looseDir.empty()) std::filesystem::create_directories(looseDir, ec);

    // Written under a temporary name and renamed at the end, so an interrupted
    // run never leaves a half pack that looks complete.
    const std::filesystem::path packPath = std::filesystem::path(outDir) / "sounds.dat";
    const std::string partPath = packPath.string() + ".part";
    PackWriter pack;
    int failures = 0, count = 0;
    const bool packOpen = createPack(partPath, pack);
    if (!packOpen) {
        // Go on with the loose files, which are still worth having.
        std::fprintf(stderr, "tarvex-assets: cannot create %s\n", partPath.c_str());
        ++failures;
    }
    // Recipes run one at a time in catalogue order. Some recipes rely on an earlier one having
    // run, such as a "-b" music layer, which reads the air layer its main layer leaves behind.
    for (const Recipe& recipe : fullCatalogue()) {
        // Each recipe gets its own Rng built from the seed and its name, so random draws never
        // carry over from one recipe to the next.
        Rng rng = rngFor(seed, recipe.name);
        Sound sound = recipe.make(rng);
        sound.name = recipe.name;
        std::vector<uint8_t> flac = encodeFlac(sound);
        if (flac.empty()) {
            std::fprintf(stderr, "tarvex-assets: could not encode %s\n", recipe.name.c_str());
            ++failures;
            continue;
        }
        // A failed loose write counts as a failure but does not stop packing, and it still
        // prevents the pack from being published at the end.
        if (!looseDir.empty() && !writeFile(std::filesystem::path(looseDir) / recipe.name, flac)) {
            std::fprintf(stderr, "tarvex-assets: could not write %s\n", recipe.name.c_str());
            ++failures;
        }
        if (!packOpen) continue;
        Blob blob(flac.begin(), flac.end());
        if (!encryptBlob(blob, soundPackKey()) || !appendEntry(pack, recipe.name, blob.data(), blob.size(), 0)) {
            std::fprintf(stderr, "tarvex-assets: could not pack %s\n", recipe.name.c_str());
            ++failures;
            continue;
        }
        ++count;
    }
    // Any failure, including one from the loose files, discards the .part file. closePackWriter is
    // only called when the pack was opened.
    if (!(packOpen && closePackWriter(pack)) || failures > 0) {
        std::remove(partPath.c_str());
        std::fprintf(stderr, "tarvex-assets: %d sounds failed; no pack written\n", failures);
        return 1;
    }
    // sounds.dat is replaced only by a pack that holds every sound.
    std::filesystem::rename(partPath, packPath, ec);
    if (ec) {
        std::fprintf(stderr, "tarvex-assets: cannot write %s\n", packPath.string().c_str());
        return 1;
    }
    std::printf("%d sounds packed into %s\n", count, packPath.string().c_str());
    if (!mapsDir.empty()) {
        const std::string mapPack = (std::filesystem::path(outDir) / "map.dat").string();
        // Maps are packed only after the sound pack has succeeded, and a negative count means the
        // map pack failed.
        int32_t tracks = packTrackFolder(mapsDir, mapPack);
        if (tracks < 0) {
            std::fprintf(stderr, "tarvex-assets: %s could not be written\n", mapPack.c_str());
            return 1;
        }
        std::printf("%d maps packed into %s\n", tracks, mapPack.c_str());
    }
    return 0;
}
