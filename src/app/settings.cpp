#include "app/settings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "core/numbers.h"
#include "core/text.h"
#include "persistence/atomic_file.h"
#include "platform/keys.h"
#include "state/globals.h"

namespace tarvex {
namespace {

constexpr const char* settingsFile = "zodezaro.ini";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// The file the game writes is a few dozen bytes; anything beyond this is not
// a settings file and is not read.
constexpr std::streamsize settingsReadLimit = 64 * 1024;


std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The value of key, matched without regard to case, from the first line that
// sets it; nothing when no line does. Comment lines (";") and group lines
// ("[name]") are skipped.
std::optional<std::string_view> findSetting(std::string_view text, std::string_view key) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '[') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (equalsIgnoreCase(trimmed(line.substr(0, equals)), key)) return trimmed(line.substr(equals + 1));
    }
    return std::nullopt;
}

// The number at the start of value; 0 when it does not start with one. The
// game never changes the C locale, so the decimal point is always ".".
double leadingNumber(std::string_view value) {
    const std::string copy(value);
    return std::strtod(copy.c_str(), nullptr);
}

int32_t leadingInteger(std::string_view value) {
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    long long number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    if (result.ec == std::errc::result_out_of_range) return !value.empty() && value.front() == '-' ? INT32_MIN : INT32_MAX;
    if (result.ec != std::errc()) return 0;
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

// A whole value that is an integer within int32; nothing for anything else.
std::optional<int32_t> wholeInteger(std::string_view value) {
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    int32_t number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    if (result.ec != std::errc() || result.ptr != value.data() + value.size()) return std::nullopt;
    return number;
}

// The settings the Options added beside the first two. Each is written only
// when it differs from its default, so the file of a player who never
// changed one is the file the game always wrote; an absent or broken value
// is the default.
struct NumberSetting {
    const char* key;
    int32_t Settings::*field;
};
constexpr NumberSetting numberSettings[] = {
    {"BikeVolume", &Settings::bikeVolume},
    {"TrackVolume", &Settings::trackVolume},
    {"AmbienceVolume", &Settings::ambienceVolume},
    {"InterfaceVolume", &Settings::interfaceVolume},
    {"SpeechRate", &Settings::speechRate},
    {"ServerSpeechRate", &Settings::serverSpeechRate},
};

void readOptions(std::string_view text) {
    const Settings defaults;
    // Music that is off keeps its volume line at the quietest, which is what
    // a game without the Options makes of it; only MusicOff turns it off.
    if (settings.musicVolume == musicOff) settings.musicVolume = quietestMusic;
    const auto off = findSetting(text, "MusicOff");
    if (off && wholeInteger(*off) == 1) settings.musicVolume = musicOff;
    for (const NumberSetting& setting : numberSettings) {
        const auto value = findSetting(text, setting.key);
        const auto number = value ? wholeInteger(*value) : std::nullopt;
        settings.*setting.field = number ? *number : defaults.*setting.field;
    }
    const auto extra = findSetting(text, "ExtraRaceAnnouncements");
    const auto extraNumber = extra ? wholeInteger(*extra) : std::nullopt;
    settings.extraRaceAnnouncements =
        extraNumber && (*extraNumber == 0 || *extraNumber == 1) ? *extraNumber == 1 : defaults.extraRaceAnnouncements;
    const auto voice = findSetting(text, "SpeechVoice");
    settings.speechVoice = voice ? std::string(*voice) : defaults.speechVoice;
    for (size_t i = 0; i < raceActions.size(); ++i) {
        const auto value = findSetting(text, std::string("Key") + raceActions[i].settingKey);
        const int code = value ? keyFromName(std::string(*value).c_str()) : -1;
        settings.raceKeys[i] = code > 0 ? code : defaults.raceKeys[i];
    }
}

std::string optionLines() {
    const Settings defaults;
    std::string lines;
    const auto line = [&lines](const std::string& key, const std::string& value) {
        lines += key + " = " + value + "\r\n";
    };
    for (const NumberSetting& setting : numberSettings) {
        if (settings.*setting.field != defaults.*setting.field) {
            line(setting.key, std::to_string(settings.*setting.field));
        }
    }
    if (settings.musicVolume == musicOff) line("MusicOff", "1");
    if (!settings.speechVoice.empty()) line("SpeechVoice", settings.speechVoice);
    if (settings.extraRaceAnnouncements != defaults.extraRaceAnnouncements) {
        line("ExtraRaceAnnouncements", settings.extraRaceAnnouncements ? "1" : "0");
    }
    for (size_t i = 0; i < raceActions.size(); ++i) {
        if (settings.raceKeys[i] != defaults.raceKeys[i]) {
            line(std::string("Key") + raceActions[i].settingKey, keyName(settings.raceKeys[i]));
        }
    }
    return lines;
}

std::string readSettingsText() {
    std::ifstream file(settingsFile, std::ios::binary);
    if (!file) return "";
    std::string text(static_cast<size_t>(settingsReadLimit), '\0');
    file.read(text.data(), settingsReadLimit);
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.compare(0, byteOrderMark.size(), byteOrderMark) == 0) text.erase(0, byteOrderMark.size());
    return text;
}

}  // namespace

void readSettings() {
    const std::string text = readSettingsText();
    const auto musicVolume = findSetting(text, "MusicVolume");
    const Settings defaults;
    settings.musicVolume = musicVolume ? roundEven(leadingNumber(*musicVolume)) : defaults.musicVolume;
    const auto skip = findSetting(text, "SkipReadDialogs");
    settings.skipReadDialogs = skip ? leadingInteger(*skip) : defaults.skipReadDialogs;
    readOptions(text);
}

// Written to a temporary file and renamed over the old one, so a crash while
// quitting leaves the old settings or the new ones, never half a file. A
// settings file that is a link to another keeps being that link.
void writeSettings() {
    const int32_t musicLine = settings.musicVolume == musicOff ? quietestMusic : settings.musicVolume;
    const std::string text = std::string(byteOrderMark) + "\r\n" + "MusicVolume = " + std::to_string(musicLine) +
                             "\r\n" + "SkipReadDialogs = " + std::to_string(settings.skipReadDialogs) + "\r\n" +
                             optionLines();
    writeFileAtomically(settingsFile, text.data(), text.size());
}

}  // namespace tarvex
