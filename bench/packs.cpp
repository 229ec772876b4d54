// Speed of the data paths every pack read takes: BriefLZ decoding, the blob
// cipher, and finding the last entry of a large pack. Prints its figures.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "audio/brieflz.h"
#include "audio/pack.h"
#include "core/blob.h"

using namespace tarvex;

namespace {

constexpr size_t inputSize = size_t{8} << 20;

// The machine is shared: time spent by this thread on the processor, not wall
// time, so other programs' load does not count against the figures.
double cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Best of several runs, in MB/s (10^6 bytes per second).
template <typename Run>
double bestMbPerSecond(size_t bytes, int runs, Run run) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuNow();
        run();
        best = std::min(best, cpuNow() - start);
    }
    return static_cast<double>(bytes) / best / 1e6;
}

std::vector<uint8_t> randomInput() {
    std::mt19937_64 engine(1);
    std::vector<uint8_t> out(inputSize);
    for (auto& b : out) b = static_cast<uint8_t>(engine());
    return out;
}

std::vector<uint8_t> textInput() {
    static const char* words[] = {"the ",    "bike ",    "jumps ",  "over ",   "a ",      "ramp ",   "and ",
                                  "lands ",  "hard, ",   "engine ", "roars\n", "tyres ",  "grip ",   "cooling ",
                                  "strip ",  "ahead. ",  "boxes ",  "stop ",   "light ",  "sky ",    "destroyer "};
    std::mt19937 engine(2);
    std::vector<uint8_t> out;
    out.reserve(inputSize);
    while (out.size() < inputSize) {
        for (const char* w = words[engine() % 21]; *w && out.size() < inputSize; ++w) out.push_back(static_cast<uint8_t>(*w));
    }
    return out;
}

// Real text where the machine has it: the C++ library headers, read until
// 8 MiB are gathered. Empty when there are fewer.
std::vector<uint8_t> headerText() {
    std::vector<uint8_t> out;
    std::error_code error;
    for (const auto& item : std::filesystem::recursive_directory_iterator("/usr/include", error)) {
        if (out.size() >= inputSize) break;
        if (!item.is_regular_file(error)) continue;
        std::FILE* file = std::fopen(item.path().c_str(), "rb");
        if (!file) continue;
        uint8_t buffer[65536];
        size_t got;
        while (out.size() < inputSize && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            out.insert(out.end(), buffer, buffer + std::min(got, inputSize - out.size()));
        }
        std::fclose(file);
    }
    if (out.size() < inputSize) out.clear();
    return out;
}

void benchDecode(const char* label, const std::vector<uint8_t>& input, int level) {
    const size_t blockSize = blockSizeForLevel(level);
    std::vector<uint8_t> stream;
    blzCompress(input.data(), input.size(), blockSize, stream);
    std::vector<uint8_t> out(input.size());
    bool ok = true;
    const double mbs = bestMbPerSecond(input.size(), 30, [&] {
        size_t at = 0;
        for (size_t done = 0; done < out.size(); done += blockSize) {
            const size_t length = std::min(blockSize, out.size() - done);
            const int64_t used = blzDecodeBlock(stream.data() + at, stream.size() - at, out.data() + done, length);
            if (used < 0) ok = false;
            at += static_cast<size_t>(used < 0 ? 0 : used);
        }
    });
    std::printf("BriefLZ decode, %s, level %d (%zu-byte blocks), %zu -> %zu bytes: %.0f MB/s%s\n", label, level,
                blockSize, stream.size(), input.size(), mbs, ok && out == input ? "" : "  ** WRONG OUTPUT **");
}

void benchCipher(const std::vector<uint8_t>& input) {
    // One byte past a whole number of blocks, so the stealing step runs too.
    Blob blob(input.begin(), input.begin() + inputSize - 15);
    const double encrypt = bestMbPerSecond(blob.size(), 10, [&] { encryptBlob(blob); });
    const double decrypt = bestMbPerSecond(blob.size(), 10, [&] { decryptBlob(blob); });
    std::printf("AES-128-CBC-CS2 over %zu bytes: encrypt %.0f MB/s, decrypt %.0f MB/s\n", blob.size(), encrypt, decrypt);
    // The same 8 MiB as 512 blobs of 16 KiB, which stay in the cache as the
    // buffers of openssl speed do: the gap to the line above is memory, not the cipher.
    Blob small(input.begin(), input.begin() + 16384);
    const double encryptSmall = bestMbPerSecond(inputSize, 10, [&] {
        for (int i = 0; i < 512; ++i) encryptBlob(small);
    });
    const double decryptSmall = bestMbPerSecond(inputSize, 10, [&] {
        for (int i = 0; i < 512; ++i) decryptBlob(small);
    });
    std::printf("AES-128-CBC-CS2, 512 blobs of 16384 bytes: encrypt %.0f MB/s, decrypt %.0f MB/s\n", encryptSmall, decryptSmall);
}

void openSslSpeed(const char* extra) {
    const std::string command = std::string("openssl speed -seconds 2 -bytes 16384 ") + extra +
                                " -evp aes-128-cbc 2>/dev/null | tail -1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        // The figure is in 1000s of bytes per second.
        char name[64];
        double kbs = 0;
        if (std::sscanf(line, "%63s %lfk", name, &kbs) == 2) {
            std::printf("openssl speed %s-evp aes-128-cbc, 16 KiB buffers: %.0f MB/s\n", extra, kbs / 1000.0);
        }
    }
    pclose(pipe);
}

void benchLookup() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarvex-bench-lookup.dat";
    PackWriter writer;
    if (!createPack(path.string(), writer)) return;
    std::mt19937 engine(3);
    std::vector<uint8_t> data(20000);
    for (int i = 0; i < 500; ++i) {
        for (auto& b : data) b = static_cast<uint8_t>(engine());
        appendEntry(writer, "sound-" + std::to_string(i) + ".flac", data.data(), data.size(), 0);
    }
    closePackWriter(writer);
    PackReader pack;
    if (!openPack(path.string(), pack)) return;
    const int runs = 200;
    PackEntry entry;
    bool found = true;
    const double start = cpuNow();
    for (int i = 0; i < runs; ++i) found = findEntry(pack, "SOUND-499.FLAC", entry) && found;
    const double each = (cpuNow() - start) / runs;
    closePack(pack);
    std::filesystem::remove(path);
    std::printf("lookup of the last of 500 entries (20000 bytes each): %.1f us%s\n", each * 1e6,
                found ? "" : "  ** NOT FOUND **");
}

}  // namespace

int main() {
    const std::vector<uint8_t> random = randomInput();
    const std::vector<uint8_t> words = textInput();
    const std::vector<uint8_t> headers = headerText();
    for (int level : {0, 9}) {
        benchDecode("random-like", random, level);
        benchDecode("text-like (words in random order)", words, level);
        if (!headers.empty()) benchDecode("text-like (/usr/include)", headers, level);
    }
    benchCipher(random);
    openSslSpeed("");
    openSslSpeed("-decrypt ");
    benchLookup();
    return 0;
}
