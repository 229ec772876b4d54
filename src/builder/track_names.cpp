// What a track may be called: the name becomes the file maps/NAME.mpp, the
// first line of that file, a pack entry and a record of the career's save, and
// each of them must give the same name back.
#include <string_view>

#include "builder/builder.h"
#include "core/text.h"
#include "tracks/track_loader.h"
#include "tracks/track_text.h"

namespace tarvex {
namespace {

// The longest file name the file system takes, in bytes; the save goes
// through NAME.mpp.tmp, the longest name the track ever needs.
constexpr size_t longestFileName = 255;
const std::string savingSuffix = ".mpp.tmp";

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equalsIgnoreCase(text.substr(0, start.size()), start);
}

bool hasControlCharacter(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

std::string withoutTrackExtension(const std::string& name) {
    const size_t size = name.size();
    if (size >= trackExtension.size() &&
        equalsIgnoreCase(std::string_view(name).substr(size - trackExtension.size()), trackExtension)) {
        return name.substr(0, size - trackExtension.size());
    }
    return name;
}

std::string trackTextProblem(const std::string& text) {
    const std::string outside = trackfile::firstOutsideCodePage(text);
    if (!outside.empty()) return "the track file cannot hold the letter " + outside + ".";
    // Every field of a command line goes through the random reader.
    for (std::string_view word : trackfile::splitFields(text)) {
        if (startsWithIgnoringCase(word, "random(")) return "the track file reads random( as a random number.";
    }
    return "";
}

std::string trackNameProblem(const std::string& name) {
    if (name.empty()) return "the name is empty.";
    if (name == "." || name == "..") return "the name cannot be a dot or two dots.";
    if (name.find('/') != std::string::npos) return "the name cannot contain a slash.";
    if (hasControlCharacter(name)) return "the name cannot contain a control character.";
    // The career's save keeps each track's record between colons.
    if (name.find(':') != std::string::npos) return "the name cannot contain a colon.";
    // The loader takes every .mpp out of the file name before comparing it with the first line.
    if (toLower(name).find(trackExtension) != std::string::npos) return "the name cannot contain .mpp.";
    const std::string textProblem = trackTextProblem(name);
    if (!textProblem.empty()) return textProblem;
    // The first line is also read as a command line.
    const std::string_view firstWord = trackfile::splitFields(name)[0];
    if (isTrackKeyword(firstWord)) {
        return "a name cannot begin with " + std::string(firstWord) + ", a command of the track file.";
    }
    if (name.size() + savingSuffix.size() > longestFileName) return "the name is too long.";
    return "";
}

}  // namespace tarvex
