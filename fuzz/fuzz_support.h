// What the fuzz targets share: a scratch folder of their own as the working
// folder, and a script answering the boxes an input may open.
#pragma once
#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "support/test_support.h"

namespace tarvex::fuzzing {

// Made (and entered) at the first input, removed when the fuzzer ends.
inline const std::filesystem::path& scratchFolder() {
    static const test::TempWorkDir folder;
    return folder.path();
}
inline void enterScratchFolder() { scratchFolder(); }

// Every file the last input left in the scratch folder goes.
inline void emptyScratchFolder() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

// A script that confirms every box and dialog the input may open, a press
// every gapMs for as long as presses last.
inline void answerEveryBox(int presses, int gapMs) {
    std::string script;
    for (int i = 0; i < presses; ++i) script += "wait " + std::to_string(gapMs) + "\npress Return\n";
    std::string error;
    headless::loadScript(script, error);
}

}  // namespace tarvex::fuzzing
