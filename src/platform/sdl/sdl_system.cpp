// Services of the desktop around the game: the clipboard, starting programs
// (and looking in on one the game waits for, without waiting) and finding the
// game's own executable.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/dialogs.h"
#include "platform/programs.h"
#include "platform/sdl/sdl_internal.h"

namespace tarvex::platform {

void setClipboardText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && !sdl::displayLost()) SDL_SetClipboardText(text.c_str());
}

bool startProgram(const std::string& path) {
    // The program is started from a grandchild that the intermediate child
    // leaves to init, so it outlives the game and never becomes a zombie. A
    // close-on-exec pipe tells whether the exec itself worked.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
            execv(path.c_str(), argv);
            const int error = errno;
            if (write(report[1], &error, sizeof error) < 0) _exit(127);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

std::string ownExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return "";
    return std::string(buffer.data(), static_cast<size_t>(length));
}

bool programRunEnded(ProgramRun& run) { return collectProgramRun(run, false); }

}  // namespace tarvex::platform
