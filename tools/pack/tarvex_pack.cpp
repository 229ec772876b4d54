// tarvex-pack: builds, lists and unpacks the game's pack files and runs the
// blob cipher on whole files, for track authors, modders and tests.
// Exit status: 0 done, 1 a file, pack or entry missing or broken, 2 bad usage.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/pack.h"
#include "core/blob.h"
#include "tracks/track_pack.h"

using namespace tarvex;

namespace {

// Status for a file, pack or entry that is missing, unreadable or cannot be written; bad command
// lines get exitUsage instead, and success is 0.
constexpr int exitBroken = 1;
constexpr int exitUsage = 2;

// Printed after the reason by usage(), so every usage error ends with the full command summary on
// stderr.
const char* usageText =
    "usage: tarvex-pack COMMAND [--key HEX32] [--iv HEX32] ...\n"
    "  create PACK [--level N] FILE...   pack files, each encrypted, under its base name\n"
    "  list PACK                         name, unpacked size, stored size of every entry\n"
    "  extract PACK NAME OUT [--raw]     first entry named NAME (any case), decrypted unless --raw\n"
    "  encrypt IN OUT                    encrypt a whole file\n"
    "  decrypt IN OUT                    decrypt a whole file\n"
    "  tracks MAPSDIR PACK               pack every track file of MAPSDIR\n";

// Callers return this straight out of main, so its value becomes the process exit status.
int usage(const std::string& why) {
    std::fprintf(stderr, "tarvex-pack: %s\n%s", why.c_str(), usageText);
    return exitUsage;
}

int broken(const std::string& why) {
    std::fprintf(stderr, "tarvex-pack: %s\n", why.c_str());
    return exitBroken;
}

// The key starts as dataKey() and --key and --iv each overwrite only their own half, so giving
// just --iv keeps the default key bytes.
struct Options {
    std::vector<std::string> args;  // the words that are not options
    BlobKey key = dataKey();
    // Only create uses the level; main rejects a nonzero level for any other command.
    int level = 0;
    bool raw = false;
};

// Needs exactly 32 characters, two per byte with the high digit first and either case accepted;
// "0aFF..." gives out[0] = 10 and out[1] = 255. On a bad digit, out may already hold the bytes
// before it, but the caller then stops with an error.
bool parseHex16(const std::string& text, uint8_t* out) {
    if (text.size() != 32) return false;
    for (size_t i = 0; i < 16; ++i) {
        unsigned value = 0;
        for (size_t j = 0; j < 2; ++j) {
            const char c = text[2 * i + j];
            // Maps one character to its value 0..15, and anything else to -1.
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out[i] = static_cast<uint8_t>(value);
    }
    return true;
}

// Options may stand anywhere after the command. Returns an empty text or why
// the command line is wrong.
std::string parseOptions(int argc, char** argv, Options& options) {
    // Starts at 2 because argv[1] is the command, which main reads itself.
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        const bool takesValue = word == "--key" || word == "--iv" || word == "--level";
        // Checked before argv[++i] below, so a value-taking option at the end of the line never
        // reads past argc.
        if (takesValue && i + 1 >= argc) return word + " needs a value";
        if (word == "--key") {
            if (!parseHex16(argv[++i], options.key.key)) return "--key needs 32 hexadecimal digits";
        } else if (word == "--iv") {
            if (!parseHex16(argv[++i], options.key.iv)) return "--iv needs 32 hexadecimal digits";
        } else if (word == "--level") {
            const std::string value = argv[++i];
            char* end = nullptr;
            const long level = std::strtol(value.c_str(), &end, 10);
            // Rejects an empty value, trailing characters ("9x" leaves end on 'x') and anything
            // outside 0..255, such as "300" or "-1".
            if (value.empty() || *end != '\0' || level < 0 || level > 255) return "--level needs a whole number from 0 to 255";
            options.level = static_cast<int>(level);
        } else if (word == "--raw") {
            options.raw = true;
        } else if (word.size() > 2 && word.rfind("--", 0) == 0) {
            return "unknown option " + word;
        } else {
            options.args.push_back(word);
        }
    }
    return "";
}

// Truncates any existing file. An empty vector skips fwrite, and fclose is checked too, because
// buffered data can fail to reach the file only at close.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A file given on the command line: its bytes, or why it cannot be used.
std::string readInput(const std::string& path, Blob& blob) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return path + ": no such file";
    if (!std::filesystem::is_regular_file(path, error)) return path + ": not a regular file";
    blob = readFileBlob(path);
    if (blob.empty() && std::filesystem::file_size(path, error) != 0) return path + ": cannot be read";
    return "";
}

// The pack is written beside its final place and renamed over it only when
// every entry is in, so a failed run leaves no half-written pack (and any
// older pack of that name stays as it was).
int create(const Options& options) {
    if (options.args.size() < 2) return usage("create needs PACK and at least one FILE");
    const std::string& packPath = options.args[0];
    // The process id keeps two runs creating the same pack from sharing one temporary file.
    const std::string partPath = packPath + ".part" + std::to_string(getpid());
    PackWriter writer;
    if (!createPack(partPath, writer)) return broken(packPath + ": cannot be created");
    std::string failure;
    for (size_t i = 1; i < options.args.size() && failure.empty(); ++i) {
        const std::string& path = options.args[i];
        Blob blob;
        failure = readInput(path, blob);
        if (!failure.empty()) break;
        // A skip only warns and sets no failure, so when every file is skipped an empty pack is
        // still written and the run exits 0.
        if (blob.size() <= 16) {
            std::fprintf(stderr, "tarvex-pack: warning: %s skipped: 16 bytes or less cannot be encrypted\n", path.c_str());
            continue;
        }
        // Each entry is stored under its base name only, so files with the same base name from
        // different folders both go in, and extract finds only the first.
        encryptBlob(blob, options.key);
        const std::string name = std::filesystem::path(path).filename().string();
        if (!appendEntry(writer, name, blob.data(), blob.size(), options.level)) {
            failure = packPath + ": writing entry " + name + " failed";
        }
    }
    // Closed even after a failure, so the writer is finished before the part file is removed
    // below.
    const bool closed = closePackWriter(writer);
    if (failure.empty() && !closed) failure = packPath + ": writing failed";
    std::error_code error;
    if (failure.empty()) {
        // Replaces an existing pack of that name in one step; on error that pack stays untouched.
        std::filesystem::rename(partPath, packPath, error);
        if (error) failure = packPath + ": cannot be replaced: " + error.message();
    }
    if (!failure.empty()) {
        // A removal error is ignored; the failure already being reported is the one returned.
        std::filesystem::remove(partPath, error);
        return broken(failure);
    }
    return 0;
}

// The regular-file check comes first so a missing path is reported apart from a file that openPack
// refuses, which is always reported as wrong magic.
bool openForReading(const std::string& path, PackReader& pack, std::string& failure) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        failure = path + ": no such pack";
        return false;
    }
    if (!openPack(path, pack)) {
        failure = path + ": not a pack (wrong magic)";
        return false;
    }
    return true;
}

// Prints one tab-separated line per entry, in the order nextEntry yields them, and stops at the
// first entry it cannot read.
int list(const Options& options) {
    if (options.args.size() != 1) return usage("list needs PACK");
    PackReader pack;
    std::string failure;
    if (!openForReading(options.args[0], pack, failure)) return broken(failure);
    PackEntry entry;
    while (nextEntry(pack, entry)) {
        std::printf("%s\t%llu\t%llu\n", entry.name.c_str(), static_cast<unsigned long long>(entry.unpackedSize),
                    static_cast<unsigned long long>(entry.storedSize));
    }
    closePack(pack);
    return 0;
}

int extract(const Options& options) {
    if (options.args.size() != 3) return usage("extract needs PACK, NAME and OUT");
    const std::string& name = options.args[1];
    PackReader pack;
    std::string failure;
    if (!openForReading(options.args[0], pack, failure)) return broken(failure);
    PackEntry entry;
    std::vector<uint8_t> bytes;
    // Each step runs only if the one before it succeeded, and the pack is closed on every path
    // once opened; on any failure OUT is never opened.
    if (!findEntry(pack, name, entry)) {
        failure = options.args[0] + ": no entry named " + name;
    } else if (!unpackEntry(pack, entry, bytes)) {
        failure = options.args[0] + ": entry " + entry.name + " cannot be unpacked (broken or larger than 256 MiB)";
    } else if (!options.raw && !decryptBlob(bytes, options.key)) {
        failure = options.args[0] + ": entry " + entry.name + " cannot be decrypted (16 bytes or less)";
    } else if (!writeWholeFile(options.args[2], bytes)) {
        failure = options.args[2] + ": cannot be written";
    }
    closePack(pack);
    return failure.empty() ? 0 : broken(failure);
}

// The same key and iv serve both directions. IN is read whole before OUT is opened, so both may
// name one file.
int cipher(const Options& options, bool encrypt) {
    if (options.args.size() != 2) return usage(std::string(encrypt ? "encrypt" : "decrypt") + " needs IN and OUT");
    Blob blob;
    const std::string failure = readInput(options.args[0], blob);
    if (!failure.empty()) return broken(failure);
    const bool done = encrypt ? encryptBlob(blob, options.key) : decryptBlob(blob, options.key);
    if (!done) return broken(options.args[0] + ": 16 bytes or less cannot be " + (encrypt ? "encrypted" : "decrypted"));
    if (!writeWholeFile(options.args[1], blob)) return broken(options.args[1] + ": cannot be written");
    return 0;
}

int tracks(const Options& options) {
    if (options.args.size() != 2) return usage("tracks needs MAPSDIR and PACK");
    // A negative count means failure; the current key options are not passed on here.
    const int32_t count = packTrackFolder(options.args[0], options.args[1]);
    if (count < 0) return broken(options.args[1] + ": the track pack could not be written");
    std::printf("%d maps were packed.\n", count);
    return 0;
}

}  // namespace

// Options are parsed before the command is checked, so a bad option is reported even when the
// command itself is unknown.
int main(int argc, char** argv) {
    if (argc < 2) return usage("no command");
    const std::string command = argv[1];
    Options options;
    const std::string wrong = parseOptions(argc, argv, options);
    if (!wrong.empty()) return usage(wrong);
    // --level belongs only to create and --raw only to extract; --key and --iv are accepted by
    // every command, including list and tracks, which do not use them.
    if ((options.level != 0 && command != "create") || (options.raw && command != "extract")) {
        return usage("option not taken by " + command);
    }
    if (command == "create") return create(options);
    if (command == "list") return list(options);
    if (command == "extract") return extract(options);
    if (command == "encrypt") return cipher(options, true);
    if (command == "decrypt") return cipher(options, false);
    if (command == "tracks") return tracks(options);
    return usage("unknown command " + command);
}
