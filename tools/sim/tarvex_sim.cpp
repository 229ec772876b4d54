// tarvex-sim: runs the real game, start-up included, on the headless
// platform, driven by a key script, and prints what it said, showed and
// played as one JSON object per line.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "core/random.h"
#include "platform/headless/headless.h"
#include "state/globals.h"

namespace {

// Printed to stderr by usage() on a bad command line, and to stdout for --help.
constexpr const char* usageText =
    "usage: tarvex-sim [--seed N] [--dir DIR] [--track-tools] [--hear | --ear] [--speech-rate WPM]\n"
    "                  [--transcript FILE] SCRIPT   (SCRIPT a file, or - for standard input)\n"
    "       tarvex-sim [--seed N] [--dir DIR] [--track-tools] [--hear | --ear] [--speech-rate WPM]\n"
    "                  [--transcript FILE] --interactive\n"
    "  --track-tools  the track builder and packer in the main menu\n"
    "  --hear         voice events (every voice of the sound device) in place of sound events\n"
    "  --ear          only what a person perceives: audible voices in coarse steps, speech as heard\n"
    "  --transcript FILE  the --hear transcript written to FILE as well, whatever the output holds\n"
    "  --speech-rate WPM  speech timed at WPM words per minute (default: the game's voice, 220)\n"
    "  --interactive  commands from standard input as they come, each answered by a ready event\n";

int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

// With --ear: what is said, voices and beeps, and the simulator's own answers.
bool perceived(const std::string& ev) {
    // Only these event kinds reach the output under --ear; the sink drops every other kind.
    for (const char* kept : {"speak", "speaking", "voice", "beep", "ready", "error", "exit", "scriptend", "untilfailed"})
        if (ev == kept) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long seed = 1;
    std::string dir;
    std::string scriptPath;
    bool hear = false;
    bool ear = false;
    bool interactive = false;
    int speechRate = 0;
    std::string transcriptPath;
    // An option that takes a value matches only when an argument follows it. "--seed" given last
    // falls through the chain: it starts with "--", so it ends in usage().
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        }
        if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 10);
            // Trailing text is rejected: "12x" leaves end at 'x', so the call returns usage().
            if (end == nullptr || *end != '\0') return usage();
        } else if (arg == "--transcript" && i + 1 < argc) {
            transcriptPath = argv[++i];
        } else if (arg == "--speech-rate" && i + 1 < argc) {
            char* end = nullptr;
            const long rate = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || rate < 1 || rate > 2000) return usage();
            speechRate = static_cast<int>(rate);
        } else if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--track-tools" && scriptPath.empty()) {
            tarvex::trackToolsEnabled = true;
        } else if (arg == "--hear" && !ear) {
            hear = true;
        } else if (arg == "--ear" && !hear) {
            ear = true;
        } else if (arg == "--interactive") {
            interactive = true;
        } else if (scriptPath.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
            scriptPath = arg;
        } else {
            return usage();
        }
    }
    // Exactly one of a script and --interactive is needed: both, or neither, gives a usage error.
    if (scriptPath.empty() == !interactive) return usage();

    std::stringstream text;
    if (interactive) {
        // Commands come one at a time below.
    } else if (scriptPath == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream file(scriptPath, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "tarvex-sim: cannot read the script %s\n", scriptPath.c_str());
            return 2;
        }
        text << file.rdbuf();
    }
    // The directory is entered only after the script is read, so a relative script path is
    // resolved from the directory the program was started in.
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "tarvex-sim: cannot enter the folder %s\n", dir.c_str());
        return 2;
    }

    namespace headless = tarvex::headless;
    headless::reset();
    // When the script ends, the process ends, rather than throwing as the ride tools ask.
    headless::setScriptEndAction(headless::ScriptEndAction::ExitProcess);
    headless::setProcessEndThrows(false);
    FILE* transcript = nullptr;
    if (!transcriptPath.empty() && (transcript = std::fopen(transcriptPath.c_str(), "w")) == nullptr) {
        std::fprintf(stderr, "tarvex-sim: cannot write the transcript %s\n", transcriptPath.c_str());
        return 2;
    }
    // A listener's transcript holds the voices; the pool's plays would tell
    // more than is heard. A person's holds nothing a person does not perceive:
    // the ear's voices and speech in place of the device's and the game's.
    headless::setEventSink([hear, ear, transcript](const headless::Event& event) {
        const std::string line = event.json() + "\n";
        // The transcript takes every event not flagged perceived, except sound and ready events.
        // It is written whatever the stdout filters below decide.
        if (transcript != nullptr && !event.perceived && event.ev != "sound" && event.ev != "ready") {
            std::fputs(line.c_str(), transcript);
        }
        // A voice or speak event is shown only when its perceived flag matches the mode: perceived
        // ones under --ear, unperceived ones otherwise.
        if (event.perceived != ear && (event.ev == "voice" || event.ev == "speak")) return;
        if (event.ev == "voice" && !hear && !ear) return;
        if ((hear || ear) && event.ev == "sound") return;
        if (ear && !perceived(event.ev)) return;
        std::fputs(line.c_str(), stdout);
        // The driving program answers each ready: it must see everything before it.
        if (event.ev == "ready") std::fflush(stdout);
    });
    // Hearing is also switched on for a transcript alone; without --hear the sink still keeps
    // those voice events off stdout.
    headless::setHearing(hear || transcript != nullptr);
    headless::setEar(ear);
    if (speechRate > 0) headless::setSpeechRate(speechRate);
    if (interactive) {
        // Each command is one line of standard input; at end of input getline fails and the source
        // reports false.
        headless::setCommandSource([](std::string& line) { return static_cast<bool>(std::getline(std::cin, line)); });
    } else {
        std::string error;
        if (!headless::loadScript(text.str(), error)) {
            std::fprintf(stderr, "tarvex-sim: %s\n", error.c_str());
            return 2;
        }
    }
    // The seed is set before initialiseGame, so start-up draws from the chosen seed.
    tarvex::seedRandom(seed);
    tarvex::initialiseGame();
    // main has no return statement; reaching the end of main returns 0 by the language rule.
    tarvex::startGame();
}
