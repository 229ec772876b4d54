#pragma once
#include <string>
#include <vector>

namespace tarvex::platform {

// A program the game runs and waits for (the track checker), its standard
// output and standard error read into one text as they come.
struct ProgramRun {
    int pid = -1;
    int output = -1;    // the read end of its output
    std::string text;   // what it wrote so far (at most a megabyte is kept)
    int exitCode = -1;  // once it has ended: its exit status; -1 when a signal ended it
};

// The path of a program installed beside the game's own executable.
std::string programBeside(const std::string& name);

// Starts the executable at path with the arguments; it ends with the game.
// False, with the system's reason, when it cannot be started.
bool startProgramRun(const std::string& path, const std::vector<std::string>& args, ProgramRun& run,
                     std::string& problem);

// Takes what the program wrote since the last call; true once it has ended
// (run.exitCode then holds how). The headless platform waits here for the
// end, so on its virtual clock a program takes no time at all.
bool programRunEnded(ProgramRun& run);

// Ends the program at once, if it still runs, and waits for it.
void stopProgramRun(ProgramRun& run);

// Takes the program's output; with waitForEnd until it has ended, else only
// what is there now. True once it has ended. (The platforms' programRunEnded.)
bool collectProgramRun(ProgramRun& run, bool waitForEnd);

}  // namespace tarvex::platform
