// The simulator driven live through a pipe: one command at a time, each
// answered by its events and a "ready", the clock standing still in between.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace tarvex {
namespace {

// The simulator as a child with a pipe each way.
class LiveSimulator {
public:
    explicit LiveSimulator(const std::filesystem::path& folder) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(TARVEX_BINARY_DIR "/tarvex-sim", "tarvex-sim", "--interactive", "--hear", "--dir",
                  folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~LiveSimulator() {
        if (to_ != nullptr) std::fclose(to_);
        if (from_ != nullptr) std::fclose(from_);
        if (child_ > 0) waitpid(child_, &status_, 0);
    }
    // The lines up to and including the next "ready" (or to the end of the output).
    std::vector<std::string> untilReady() {
        std::vector<std::string> lines;
        char buffer[8192];
        while (from_ != nullptr && std::fgets(buffer, sizeof buffer, from_) != nullptr) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
            if (line.find("\"ev\":\"ready\"") != std::string::npos) break;
        }
        return lines;
    }
    std::vector<std::string> send(const std::string& command) {
        std::fputs((command + "\n").c_str(), to_);
        std::fflush(to_);
        return untilReady();
    }
    int endStatus() {
        std::fclose(to_);
        to_ = nullptr;
        untilReady();
        waitpid(child_, &status_, 0);
        child_ = -1;
        return status_;
    }

private:
    pid_t child_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
    int status_ = -1;
};

TEST(InteractiveSimulator, AnswersEachCommandAndMovesTheClockOnlyWhileOneRuns) {
    test::TempWorkDir dir;
    const std::filesystem::path game = dir.path() / "game";
    std::filesystem::create_directory(game);
    LiveSimulator sim(game);

    // Without packs the game opens its error box and waits for an answer.
    std::vector<std::string> lines = sim.untilReady();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"ev\":\"msgbox\""), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "{\"t\":0,\"ev\":\"ready\"}");

    // However long the driver thinks, only the commands' own time passes.
    EXPECT_EQ(sim.send("wait 250"), std::vector<std::string>{"{\"t\":250,\"ev\":\"ready\"}"});
    EXPECT_EQ(sim.send("# a comment is no command"), std::vector<std::string>{"{\"t\":250,\"ev\":\"ready\"}"});
    lines = sim.send("jump around");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"t\":250,\"ev\":\"error\",\"text\":\"line 3: unknown command \\\"jump\\\"\"}");
    EXPECT_EQ(lines[1], "{\"t\":250,\"ev\":\"ready\"}");
    EXPECT_EQ(sim.send("wait 40"), std::vector<std::string>{"{\"t\":290,\"ev\":\"ready\"}"});

    // The answer ends the game: its exit is the last line.
    lines = sim.send("press Return");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "{\"t\":290,\"ev\":\"exit\",\"code\":0}");
    const int status = sim.endStatus();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InteractiveSimulator, TheEndOfItsInputIsTheEndOfTheScript) {
    test::TempWorkDir dir;
    const std::filesystem::path game = dir.path() / "game";
    std::filesystem::create_directory(game);
    LiveSimulator sim(game);
    sim.untilReady();
    sim.send("wait 10");
    const int status = sim.endStatus();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tarvex
