// Programs the game runs and waits for: the same on every platform but for
// how long a look at one may wait (programRunEnded, in each platform).
#include "platform/programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace tarvex::platform {
namespace {

constexpr size_t keptOutput = 1 << 20;

void closeBoth(int ends[2]) {
    close(ends[0]);
    close(ends[1]);
}

// Takes the program's exit status; false when it runs on (and block is off).
bool reap(ProgramRun& run, bool block) {
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(run.pid, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (ended == 0) return false;
    run.exitCode = ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.pid = -1;
    return true;
}

}  // namespace

std::string programBeside(const std::string& name) {
    char own[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", own, sizeof own);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof own) return name;
    const std::string path(own, static_cast<size_t>(length));
    return path.substr(0, path.find_last_of('/') + 1) + name;
}

bool startProgramRun(const std::string& path, const std::vector<std::string>& args, ProgramRun& run,
                     std::string& problem) {
    run = ProgramRun{};
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in a copy of a threaded process.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int output[2];
    int report[2];  // close-on-exec: the exec's error, or nothing when it worked
    if (pipe2(output, O_CLOEXEC) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        problem = std::strerror(errno);
        closeBoth(output);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        problem = std::strerror(errno);
        closeBoth(output);
        closeBoth(report);
        return false;
    }
    if (child == 0) {
        // The program dies with the game, whatever ends it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        // It starts as a program started from a shell would: no signal
        // blocked, a closed pipe ending it (the game ignores that one).
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, 0);
        dup2(output[1], 1);
        dup2(output[1], 2);
        execv(path.c_str(), argv.data());
        const int error = errno;
        if (write(report[1], &error, sizeof error) < 0) _exit(127);
        _exit(127);
    }
    close(output[1]);
    close(report[1]);
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    run.pid = child;
    run.output = output[0];
    if (got > 0) {
        problem = std::strerror(error);
        stopProgramRun(run);
        return false;
    }
    fcntl(run.output, F_SETFL, fcntl(run.output, F_GETFL) | O_NONBLOCK);
    return true;
}

bool collectProgramRun(ProgramRun& run, bool waitForEnd) {
    if (run.pid < 0) return true;
    while (run.output >= 0) {
        pollfd ready{run.output, POLLIN, 0};
        const int events = poll(&ready, 1, waitForEnd ? -1 : 0);
        if (events < 0 && errno == EINTR) continue;
        if (events <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(run.output, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            close(run.output);
            run.output = -1;
            break;
        }
        if (run.text.size() < keptOutput) run.text.append(buffer, static_cast<size_t>(got));
    }
    return reap(run, waitForEnd);  // it may close its output and run on
}

void stopProgramRun(ProgramRun& run) {
    if (run.output >= 0) close(run.output);
    run.output = -1;
    if (run.pid < 0) return;
    kill(run.pid, SIGKILL);
    reap(run, true);
}

}  // namespace tarvex::platform
