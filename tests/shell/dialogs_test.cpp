/*
 * Checks readOutDialog on the headless platform, with a key script loaded before each call. The
 * text is spoken with a closing hint, plus a copy hint when copying is allowed. R repeats the text
 * and C copies only the text. A Return already held on entry is ignored, and a timeout closes the
 * dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "support/test_support.h"
#include "ui/dialogs.h"
#include "ui/input.h"

namespace tarvex {
namespace {

constexpr const char* closing = " Press enter or escape to close this dialog.";
// Spoken only when the dialog is opened with allowCopy.
constexpr const char* copying = " Press c to copy this prompt to your clipboard.";

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetPlatform();
        clearKeyLatches();
        keyState.fill(0);
    }
    static void script(const std::string& text) {
        std::string error;
        // An ASSERT here returns only from this helper, so the test still goes on to open the
        // dialog after a failed load.
        ASSERT_TRUE(headless::loadScript(text, error)) << error;
    }
};

TEST_F(DialogTest, RepeatsTheWholeTextAndCopiesOnlyTheTextWhenAllowed) {
    script("press R\nwait 10\npress C\nwait 10\npress Return\n");
    readOutDialog("You won.", {.allowCopy = true});
    const std::string spoken = std::string("You won.") + closing + copying;
    const std::vector<std::string> expected = {spoken, spoken, "Copied text."};
    EXPECT_EQ(headless::spoken(), expected);
    const auto clipboard = headless::eventsOf("clipboard");
    ASSERT_EQ(clipboard.size(), 1u);
    // The clipboard gets the bare text without the hints.
    EXPECT_EQ(clipboard[0].get("text"), "You won.");
}

TEST_F(DialogTest, CopyingIsSilentWhenNotAllowed) {
    script("press C\nwait 10\npress Escape\n");
    readOutDialog("Note.");
    EXPECT_EQ(headless::spoken(), std::vector<std::string>{std::string("Note.") + closing});
    EXPECT_TRUE(headless::eventsOf("clipboard").empty());
}

TEST_F(DialogTest, AReturnHeldFromTheMenuBeforeDoesNotCloseIt) {
    headless::setKey(key::Return, true);
    pollEvents();
    ASSERT_EQ(keyHit(key::Return), 1);  // the press that chose the menu item
    const int32_t start = headless::clock();
    script("wait 300\nup Return\nwait 100\npress Return\n");
    readOutDialog("Held.");
    // The held Return is released at 300 ms, and only the new press at 400 ms closes the dialog.
    EXPECT_EQ(headless::clock() - start, 400);
}

TEST_F(DialogTest, ATimeoutClosesItByItself) {
    script("wait 5000\n");
    readOutDialog("Soon gone.", {.timeout = 1000});
    EXPECT_GE(headless::clock(), 1000);
    // The script would wait 5000 ms, but the dialog closes within 10 ms of its 1000 ms timeout.
    EXPECT_LT(headless::clock(), 1010);
}

}  // namespace
}  // namespace tarvex
