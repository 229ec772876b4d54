/*
 * Reads back the shipped assets for the tests. The sound list comes from the catalogue document:
 * its headings, table rows and menu-only lines are parsed, and brace ranges, kind prefixes and
 * terrain placeholders are expanded into plain file names, each tagged with its heading and row.
 * The pack is read entry by entry and decrypted, and each FLAC file is decoded in memory by
 * libFLAC through four callbacks that share one DecodeInput. Track files are read from the maps
 * folder and split into lines. prepareCareer resets the game globals and saves a one-track career
 * into the working folder, so it must run before the game is started there.
 */
#include "shipped_files.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "audio/pack.h"
#include "core/blob.h"
#include "economy/bike.h"
#include "persistence/save_file.h"
#include "state/globals.h"
#include "support/test_support.h"
#include "tracks/track_list.h"

namespace tarvex::test {

std::string shippedPackDir() { return TARVEX_BINARY_DIR "/test-packs"; }
std::string mapsDir() { return TARVEX_SOURCE_DIR "/maps"; }

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at commas outside braces, so "a, b{1,2}.flac" gives two items; each item loses its
// "(loop)" mark and outer spaces, so " a.flac (loop)" becomes "a.flac". Empty text still gives one
// empty item.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '{') ++depth;
        if (c == '}') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(item);
            item.clear();
            continue;
        }
        item += c;
    }
    out.push_back(item);
    for (std::string& s : out) {
        s = std::regex_replace(s, std::regex(R"(\(loop\))"), "");
        s = std::regex_replace(s, std::regex(R"(^\s+|\s+$)"), "");
    }
    return out;
}

// Expands {a..b} and {a,b,c} (one group per name).
std::vector<std::string> expandBraces(const std::string& name) {
    // Only the first brace pair is expanded; a name without one comes back unchanged. For example
    // "step{1..3}.flac" gives step1.flac, step2.flac and step3.flac, and "x{a,b}" gives xa and xb.
    // A range whose ends are not numbers makes std::stoi throw.
    size_t open = name.find('{'), close = name.find('}');
    if (open == std::string::npos || close == std::string::npos) return {name};
    std::string head = name.substr(0, open), tail = name.substr(close + 1), inner = name.substr(open + 1, close - open - 1);
    std::vector<std::string> out;
    size_t dots = inner.find("..");
    if (dots != std::string::npos) {
        for (int i = std::stoi(inner.substr(0, dots)); i <= std::stoi(inner.substr(dots + 2)); ++i)
            out.push_back(head + std::to_string(i) + tail);
    } else {
        for (const std::string& part : splitList(inner)) out.push_back(head + part + tail);
    }
    return out;
}

// Takes the text between the lead and the next stop character after it, or the rest of the
// document if there is no stop; a missing lead gives an empty list.
std::vector<std::string> listAfter(const std::string& doc, const std::string& lead, char stop) {
    size_t at = doc.find(lead);
    if (at == std::string::npos) return {};
    at += lead.size();
    return splitList(doc.substr(at, doc.find(stop, at) - at));
}

}  // namespace

std::vector<ExpectedSound> catalogueSounds() {
    // The catalogue lives beside the recipes of the assets tool; the pack must hold what it lists.
    const std::string doc = readText(TARVEX_SOURCE_DIR "/tools/assets/sounds.md");
    // These two lists feed the "K + " prefixes and the "-T" placeholders below.
    const std::vector<std::string> kinds = listAfter(doc, "K is ", ':');
    const std::vector<std::string> terrains = listAfter(doc, "used by the shipped tracks: ", '.');
    std::vector<ExpectedSound> out;
    std::string line, section, row;
    // Names are kept unique by a linear search; a name listed twice keeps the section and row of
    // its first listing.
    auto add = [&](const std::string& name, bool loop) {
        for (const ExpectedSound& e : out)
            if (e.name == name) return;
        out.push_back({name, loop, section, row});
    };
    std::istringstream lines(doc);
    while (std::getline(lines, line)) {
        // Every later sound takes the most recent "## " heading as its section.
        if (line.rfind("## ", 0) == 0) section = line;
        // Only table rows are parsed here; the "| Name" header is skipped, and separator rows fall
        // out below because they hold no ".flac".
        if (line.rfind("| ", 0) == 0 && line.rfind("| Name", 0) != 0) {
            // The cell runs from after "| " to the next bar, so only the first column names
            // sounds.
            const std::string cell = line.substr(2, line.find('|', 1) - 2);
            if (cell.find(".flac") == std::string::npos) continue;
            row = cell;
            // A "(loop)" anywhere in the cell marks every name of that row as looping.
            const bool loop = cell.find("(loop)") != std::string::npos;
            for (std::string item : splitList(cell)) {
                std::vector<std::string> prefixes = {""};
                // "K + x.flac" stands for one name per kind, each kind put directly in front:
                // kinds a and b give "ax.flac" and "bx.flac".
                if (item.rfind("K + ", 0) == 0) {
                    prefixes = kinds;
                    item = item.substr(4);
                }
                std::vector<std::string> names;
                for (const std::string& prefix : prefixes)
                    for (const std::string& n : expandBraces(prefix + item)) {
                        // Only the first "-T" is replaced; the hyphen is kept and the T becomes
                        // each terrain, so "step-T.flac" with terrains mud and sand gives
                        // "step-mud.flac" and "step-sand.flac".
                        size_t t = n.find("-T");
                        if (t == std::string::npos) names.push_back(n);
                        else
                            for (const std::string& terrain : terrains) names.push_back(n.substr(0, t + 1) + terrain + n.substr(t + 2));
                    }
                for (const std::string& n : names) add(n, loop);
            }
        }
        // The name must begin the line or follow a space or comma, and group 2 holds it; the regex
        // is static so it is compiled only once.
        static const std::regex menuName(R"((^|[ ,])([a-z][a-z0-9_]*\.flac))");
        // Setting the row to the whole line lets names found on a menu-only line share that line
        // as their row.
        row = line;
        if (section.find("menus only") != std::string::npos)
            for (std::sregex_iterator it(line.begin(), line.end(), menuName), end; it != end; ++it) add((*it)[2].str(), false);
    }
    // "The shipped tracks use music1.flac to music6.flac and their -b companions."
    std::smatch m;
    // Group 1 is the stem and groups 2 and 3 the first and last numbers; for music1 to music6 this
    // adds music1.flac to music6.flac and music1-b.flac to music6-b.flac as looping, under a
    // made-up "## Track music" section. Without that sentence nothing is added.
    if (std::regex_search(doc, m, std::regex(R"(([a-z]+)(\d+)\.flac to\s+[a-z]+(\d+)\.flac and their -b)")))
        for (int i = std::stoi(m[2]); i <= std::stoi(m[3]); ++i) {
            section = "## Track music";
            row = "track music";
            add(m[1].str() + std::to_string(i) + ".flac", true);
            row = "track music, second layer";
            add(m[1].str() + std::to_string(i) + "-b.flac", true);
        }
    return out;
}

// An entry that fails to unpack or decrypt is still listed under its name with no bytes, so a
// caller sees it as present but empty; a pack that does not open gives an empty map, and a
// repeated name keeps the later entry.
std::map<std::string, std::vector<uint8_t>> readSoundPack(const std::string& path) {
    std::map<std::string, std::vector<uint8_t>> out;
    PackReader pack;
    if (!openPack(path, pack)) return out;
    PackEntry entry;
    while (nextEntry(pack, entry)) {
        std::vector<uint8_t> bytes;
        if (unpackEntry(pack, entry, bytes) && decryptBlob(bytes, soundPackKey())) out[entry.name] = bytes;
        else out[entry.name] = {};
    }
    closePack(pack);
    return out;
}

namespace {

// Passed to every libFLAC callback as client data: the bytes being decoded, the read offset into
// them and the result being filled.
struct DecodeInput {
    const std::vector<uint8_t>* file;
    size_t at = 0;
    Pcm* pcm;
};

// Hands libFLAC up to *bytes bytes from the offset and reports end of stream once nothing is left,
// with *bytes set to 0.
FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
    auto& in = *static_cast<DecodeInput*>(data);
    size_t n = std::min(*bytes, in.file->size() - in.at);
    std::memcpy(buffer, in.file->data() + in.at, n);
    in.at += n;
    *bytes = n;
    return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// Appends each frame's samples channel by channel as raw integers at the stream's bit depth, with
// no scaling.
FLAC__StreamDecoderWriteStatus writeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[],
                                          void* data) {
    Pcm& pcm = *static_cast<DecodeInput*>(data)->pcm;
    pcm.samples.resize(frame->header.channels);
    for (unsigned c = 0; c < frame->header.channels; ++c)
        pcm.samples[c].insert(pcm.samples[c].end(), buffer[c], buffer[c] + frame->header.blocksize);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Only the STREAMINFO block sets the format; any other metadata block is ignored.
void readInfo(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* meta, void* data) {
    Pcm& pcm = *static_cast<DecodeInput*>(data)->pcm;
    if (meta->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    pcm.rate = meta->data.stream_info.sample_rate;
    pcm.channels = meta->data.stream_info.channels;
    pcm.bits = meta->data.stream_info.bits_per_sample;
}

// Any decode error marks the result failed, even if decoding goes on afterwards.
void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    static_cast<DecodeInput*>(data)->pcm->ok = false;
}

}  // namespace

// ok starts true so that onError can only clear it; the checks after decoding decide the rest.
Pcm decodeFlac(const std::vector<uint8_t>& file) {
    Pcm pcm;
    pcm.ok = true;
    DecodeInput in{&file, 0, &pcm};
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    // The seek, tell, length and eof callbacks are left null, so the stream is only read forward
    // from the buffer.
    bool ok = FLAC__stream_decoder_init_stream(decoder, readBytes, nullptr, nullptr, nullptr, nullptr, writeFrame, readInfo, onError,
                                               &in) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
              FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_delete(decoder);
    // A result counts only if init and decoding succeeded, no error was reported, STREAMINFO gave
    // at least one channel, one sample vector exists per channel and the first one is not empty.
    pcm.ok = pcm.ok && ok && pcm.channels > 0 && pcm.samples.size() == pcm.channels && !pcm.samples[0].empty();
    return pcm;
}

// Each .mpp file in the maps folder becomes one TrackFile; other files are skipped.
std::vector<TrackFile> shippedTracks() {
    std::vector<TrackFile> out;
    for (const auto& entry : std::filesystem::directory_iterator(mapsDir())) {
        if (entry.path().extension() != ".mpp") continue;
        TrackFile t;
        t.name = entry.path().stem().string();
        t.bytes = readText(entry.path().string());
        // The loop runs while at is at most the size, so "a\r\nb" gives "a" and "b", a trailing CR
        // LF adds an empty last line, and an empty file gives one empty line; a lone LF stays
        // inside its line.
        for (size_t at = 0; at <= t.bytes.size();) {
            size_t end = t.bytes.find("\r\n", at);
            if (end == std::string::npos) end = t.bytes.size();
            t.lines.push_back(t.bytes.substr(at, end - at));
            at = end + 2;
        }
        out.push_back(t);
    }
    // directory_iterator gives no set order, so the tracks are sorted by name to make every run
    // see them alike.
    std::sort(out.begin(), out.end(), [](const TrackFile& a, const TrackFile& b) { return a.name < b.name; });
    return out;
}

// The keyword must be followed by a space, so "length" does not match a line starting "lengths"; a
// track without the keyword gives "", on which a caller's std::stoi throws.
std::string trackValue(const TrackFile& track, const std::string& keyword) {
    for (const std::string& line : track.lines)
        if (line.rfind(keyword + " ", 0) == 0) return line.substr(keyword.size() + 1);
    return "";
}

}  // namespace tarvex::test

namespace tarvex::test {

// The copies throw if the packs are already in the folder, so this is called once per fresh
// working folder.
void prepareCareer(const std::string& openedTrack, size_t catalogueBike, void (*tune)(Bike&)) {
    for (const char* pack : {"sounds.dat", "map.dat"}) {
        std::filesystem::copy_file(std::filesystem::path(shippedPackDir()) / pack, pack);
    }
    resetPlatform();
    trackList.clear();
    garage.clear();
    bikeCatalogue.clear();
    // The catalogue is refilled after clearing, so catalogueBike indexes a fresh catalogue; an
    // index past its end makes at throw std::out_of_range.
    fillBikeCatalogue();
    addTrack(openedTrack, 0, 0, 0);
    Bike bike = bikeCatalogue.at(catalogueBike);
    // The tune function changes the copy before it is stored, so the garage entry and the current
    // bike both get the tuned values.
    if (tune != nullptr) tune(bike);
    garage.push_back(bike);
    currentBike = bike;
    career.money = 20000;
    // The save goes into the working folder, where the next game start finds it.
    saveGame();
}

}  // namespace tarvex::test
