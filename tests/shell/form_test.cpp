// The spoken form kit: moving between controls, editing a field, and which
// button ends the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "support/test_support.h"
#include "ui/form.h"
#include "ui/input.h"

namespace tarvex {
namespace {

// Resets the platform and the key state for each test. run loads the given keys plus a closing
// wait of 1000 ms, then returns the name of the button that ended the form.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetPlatform();
        keyState.fill(0);
        clearKeyLatches();
    }
    static std::string run(Form& form, const std::string& script) {
        std::string error;
        // This uses EXPECT because a gtest ASSERT works only in functions returning void.
        EXPECT_TRUE(headless::loadScript(script + "wait 1000\n", error)) << error;
        return runForm(form);
    }
};

TEST_F(FormTest, FieldsAreEditedAndTheFocusGoesRoundAnnounced) {
    // "12" is typed, and Backspace speaks the removed 2. Tab moves to the second field, where 5
    // makes 75. Up from the first field wraps to Cancel and then to OK. Down goes to Cancel, wraps
    // to the first field and moves on to 75. A space and four Backspaces then speak each removed
    // character until the field is blank.
    Form form = makeForm("ramp", {{"leftmost x"}, {"rightmost x", "7"}});
    const std::string button = run(form,
                                   "wait 10\ntype 12\nwait 10\npress Backspace\nwait 10\npress Tab\nwait 10\n"
                                   "type 5\nwait 10\npress LeftShift Tab\nwait 10\npress Up\nwait 10\n"
                                   "press Up\nwait 10\npress Down\nwait 10\npress Down\nwait 10\npress Down\n"
                                   "wait 10\ntype  \nwait 10\npress Backspace\nwait 10\npress Backspace\nwait 10\n"
                                   "press Backspace\nwait 10\npress Backspace\nwait 10\npress Return\n");
    const std::vector<std::string> expected = {
        "ramp. leftmost x, edit, blank",
        "12",
        "2",
        "rightmost x, edit, 7",
        "5",
        "leftmost x, edit, 1",
        "Cancel, button",
        "OK, button",
        "Cancel, button",
        "leftmost x, edit, 1",
        "rightmost x, edit, 75",
        "space",
        "space",
        "5",
        "7",
        "blank",
    };
    EXPECT_EQ(headless::spoken(), expected);
    // Return while a field has focus ends the form with OK.
    EXPECT_EQ(button, okButton) << "Return in a field is OK";
    EXPECT_EQ(fieldText(form, "leftmost x"), "1");
    EXPECT_EQ(fieldText(form, "rightmost x"), "");
    const auto forms = headless::eventsOf("form");
    ASSERT_EQ(forms.size(), 1u);
    // The event carries time 0 and the starting values, not the edited ones.
    EXPECT_EQ(forms[0].json(),
              "{\"t\":0,\"ev\":\"form\",\"title\":\"ramp\",\"leftmost x\":\"\",\"rightmost x\":\"7\",\"OK\":\"\","
              "\"Cancel\":\"\"}");
}

TEST_F(FormTest, ButtonsEndTheFormAndTheClosingKeyStaysWithIt) {
    struct Case {
        const char* name;
        const char* script;
        std::string button;
        int closingKey;
    };
    const Case cases[] = {
        {"Escape is Cancel", "wait 10\ntype 3\nwait 10\npress Escape\n", cancelButton, key::Escape},
        {"Return on Cancel", "wait 10\npress Up\nwait 10\npress Return\n", cancelButton, key::Return},
        {"Return on OK", "wait 10\npress Tab\nwait 10\npress Return\n", okButton, key::Return},
        {"keypad Enter in a field", "wait 10\npress NumpadEnter\n", okButton, key::NumpadEnter},
    };
    // SetUp runs for each case so keys and latches do not carry over from the last one.
    for (const Case& c : cases) {
        SetUp();
        Form form = makeForm("stop light", {{"x"}});
        EXPECT_EQ(run(form, c.script), c.button) << c.name;
        // The closing key is still down when runForm returns, but its hit has been taken.
        EXPECT_TRUE(keyDown(c.closingKey)) << c.name << ": still held as the form closes";
        EXPECT_EQ(keyHit(c.closingKey), 0) << c.name << ": the closing key must not reach the game";
    }
}

TEST_F(FormTest, WithoutOkReturnInAFieldOnlySaysSo) {
    // Built with no OK entry: a field, a button named select sound and Cancel, with the focus on
    // the field.
    Form form{"ambience", {{"pitch", "100"}, {"select sound", "", true}, {cancelButton, "", true}}, 0};
    // Return in the field only speaks a notice. Tab then Return on select sound ends the form with
    // that name.
    EXPECT_EQ(run(form, "wait 10\npress Return\nwait 10\npress Tab\nwait 10\npress Return\n"), "select sound");
    EXPECT_TRUE(test::wasSpoken("OK is not available yet."));
    EXPECT_EQ(form.focus, 1u) << "the focus stays where it was for the next run";
}

TEST_F(FormTest, FieldsReadAsDecimalNumbersOrZero) {
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},          {"abc", 0},        {"12", 12},       {" -40 ", -40},         {"+7", 7},
        {"12abc", 0},     {"1 2", 0},        {"$10", 0},       {"-", 0},               {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"99999999999999999999", 0},
    };
    // The text, trimmed of spaces, must be an optional sign and decimal digits that fit int32;
    // anything else, including overflow, reads as 0. The lowest value is written as -2147483647 -
    // 1 because 2147483648 does not fit an int literal.
    for (const auto& [text, value] : cases) EXPECT_EQ(formNumber(text), value) << '"' << text << '"';
}

}  // namespace
}  // namespace tarvex
