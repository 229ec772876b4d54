#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvex {

// A small form inside the game window, filled in by ear: edit fields and
// buttons, one after the other. Tab or Down moves to the next control, Shift+Tab
// or Up to the one before (going round at the ends); each is announced with its
// label, "edit" or "button", and a field's text ("blank" when empty). Typed
// characters go to the end of the focused field and are echoed; Backspace
// takes the last one away and says it. Return on a button activates it, Return
// in a field activates OK; Escape is Cancel. While a form runs the game's own
// keys do nothing, and the key that closed it does not reach the game.
struct FormControl {
    std::string label;
    std::string value;  // a field's text
    bool button = false;
};

struct Form {
    std::string title;
    std::vector<FormControl> controls;
    size_t focus = 0;  // the control that has the focus
};

inline const std::string okButton = "OK";
inline const std::string cancelButton = "Cancel";

// A form with fields (label, default text) followed by OK and Cancel.
Form makeForm(const std::string& title, const std::vector<FormControl>& fields);

// Why OK cannot take the form as it stands: the field at fault (its label)
// and the reason, spoken as a sentence. An empty label means OK may go on.
struct FormProblem {
    std::string label;
    std::string reason;
};
using FormCheck = std::function<FormProblem(const Form&)>;

// Runs the form until a button is activated; returns its label (Cancel for
// Escape). The title and the focused control are spoken as it opens. When a
// check is given, OK is refused while it finds a problem: the reason is
// spoken and the focus goes to the field at fault, its text kept.
std::string runForm(Form& form, const FormCheck& check = nullptr);

// A form of one field (its label the prompt, its text the default) with OK and
// Cancel: the typed text, or "" when cancelled.
std::string askText(const std::string& title, const std::string& prompt, const std::string& defaultText,
                    const FormCheck& check = nullptr);

bool hasButton(const Form& form, const std::string& label);

// The text of the field with this label ("" when there is none).
std::string fieldText(const Form& form, const std::string& label);

// A field's value: a decimal whole number with an optional sign, blanks around
// it allowed; an empty field, anything else, or a number out of range reads 0.
int32_t fieldNumber(const Form& form, const std::string& label);
int32_t formNumber(const std::string& text);
// Whether the text is such a number (an empty text is not); the value in value.
bool readFormNumber(const std::string& text, int32_t& value);

// What a control is announced as: "label, edit, text" or "label, button".
std::string announceControl(const FormControl& control);

}  // namespace tarvex
