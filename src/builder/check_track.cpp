// "check this track": the track checker installed beside the game rides the
// track being built, and the game says what it found. The track goes to the
// checker as a file of its own in a fresh temporary folder (never the
// author's maps/), removed once the checker is done.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "builder/builder.h"
#include "core/json.h"
#include "platform/programs.h"
#include "state/race_state.h"
#include "tracks/track_text.h"
#include "ui/dialogs.h"
#include "ui/input.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

const char* const checkerProgram = "tarvex-trackcheck";
const DialogOptions reportDialog{
    .openSound = "dlgopen1.flac", .closeSound = "dlgclose1.flac", .allowCopy = true};

// A folder of its own under the system's temporary folder, removed with
// everything in it when this goes.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "tarvex-check-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
};

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string wholeNumber(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", number);
    return text;
}

std::string listed(const JsonValue& list) {
    std::string out;
    for (const JsonValue& item : list.items) out += (out.empty() ? "" : ", ") + item.text;
    return out;
}

// What the checker's report on one track says, in words.
std::string reportWords(const JsonValue& report) {
    const JsonValue& error = report["error"];
    if (error.kind == JsonValue::Kind::String) return "The track could not be checked: " + error.text + ".";
    const JsonValue* firstRider = nullptr;
    const JsonValue* firstTrap = nullptr;
    size_t traps = 0;
    for (const JsonValue& rider : report["riders"].items) {
        for (const JsonValue& trap : rider["traps"].items) {
            if (firstTrap == nullptr) {
                firstRider = &rider;
                firstTrap = &trap;
            }
            ++traps;
        }
    }
    const std::string awayText = listed(report["turnedAway"]);
    if (firstTrap == nullptr) {
        if (report["riders"].items.empty()) return "No bike can ride this track: it turns every bike away, even tuned.";
        return "All admitted bikes pass this track." +
               (awayText.empty() ? "" : " Turned away even when tuned: " + awayText + ".");
    }
    const JsonValue& trap = *firstTrap;
    std::string words = capitalised((*firstRider)["bike"].text) + " is trapped at square " +
                        wholeNumber(trap["square"].number) + ": " + trap["text"].text + ". " +
                        capitalised(trap["detail"].text) + ".";
    if (!trap["fix"].text.empty()) words += " To pass: " + trap["fix"].text + ".";
    if (traps > 1) words += " " + std::to_string(traps) + " traps in all.";
    return words;
}

// The checker's answer: its report in words, or why there is none.
std::string answerWords(const platform::ProgramRun& run) {
    std::string lastLine;
    for (size_t start = 0, end; start < run.text.size(); start = end + 1) {
        end = run.text.find('\n', start);
        if (end == std::string::npos) end = run.text.size();
        const std::string line = run.text.substr(start, end - start);
        JsonValue report;
        if ((run.exitCode == 0 || run.exitCode == 1) && parseJson(line, report) &&
            report.kind == JsonValue::Kind::Object && report["passes"].kind == JsonValue::Kind::Bool) {
            return reportWords(report);
        }
        if (!line.empty()) lastLine = line;
    }
    const std::string why = run.exitCode == 2 && !lastLine.empty() ? lastLine
                            : run.exitCode < 0                      ? "it was ended before it gave an answer"
                                                                    : "it gave no answer (exit status " +
                                                                          std::to_string(run.exitCode) + ")";
    return "The track checker could not be run: " + why + ".";
}

// Runs the checker on the file until it answers, the author presses Escape
// or the window is to close (closing); "" when stopped. The window keeps
// answering all the while.
std::string runChecker(const std::string& checker, const std::filesystem::path& file, bool& closing) {
    platform::ProgramRun run;
    std::string problem;
    if (!platform::startProgramRun(checker, {"--json", file.string()}, run, problem)) {
        return "The track checker could not be run: " + checker + ": " + problem + ".";
    }
    speak("Checking the track. Escape stops the check.");
    bool ended = false;
    while (!ended) {
        closing = pollEvents() == platform::WindowEvent::CloseRequest;
        if (closing || keyHit(key::Escape) == 1) break;
        ended = platform::programRunEnded(run);
    }
    if (!ended) platform::stopProgramRun(run);
    return ended ? answerWords(run) : "";
}

}  // namespace

void checkThisTrack() {
    // A close request while the checker runs waits until it is stopped and
    // its copy of the track gone.
    const CloseHandler close = setCloseHandler(nullptr);
    bool closing = false;
    std::string words;
    {
        const ScratchFolder folder;
        const std::filesystem::path file = folder.path / (currentTrack.name + trackExtension);
        std::ofstream out;
        if (!folder.path.empty()) {
            out.open(file, std::ios::binary);
            out << trackfile::utf8ToWindows1252(trackFileText());
            out.close();
        }
        if (folder.path.empty() || !out) {
            words = "The track checker could not be run: the track could not be written to the temporary folder.";
        } else {
            words = runChecker(platform::programBeside(checkerProgram), file, closing);
        }
    }
    setCloseHandler(close);
    if (closing) {
        if (close != nullptr) close();
    } else if (words.empty()) {
        speak("The check was stopped.");
    } else {
        readOutDialog(words, reportDialog);
    }
}

}  // namespace tarvex
