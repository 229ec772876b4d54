/*
 * Runs a keyboard form of edit fields followed by OK and Cancel buttons, and reads numbers typed
 * into it. makeForm appends the two buttons, and runForm loops over pollEvents and formKeys until
 * a button label comes back. An OK is accepted only when okStands finds no problem. Afterwards,
 * fieldText and fieldNumber look up a field's value by its label. readFormNumber takes only a
 * whole decimal integer that fits in 32 bits.
 */
#include "ui/form.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/keys.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

// The last UTF-8 character of text.
size_t lastCharacterStart(const std::string& text) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx). For "é" (C3 A9), start goes 2, then 1
    // (A9, a continuation byte), then 0 (C3), so 0 is returned. Empty text also gives 0.
    size_t start = text.size();
    while (start > 0) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
    }
    return start;
}

std::string spokenTyping(const std::string& typed) { return typed == " " ? "space" : typed; }

void moveFocus(Form& form, int step) {
    const size_t count = form.controls.size();
    // Wraps around, with focus + count - 1 to avoid unsigned underflow. From focus 0 of 4, going
    // back gives 3. count must not be zero, which runForm's empty check ensures.
    form.focus = step > 0 ? (form.focus + 1) % count : (form.focus + count - 1) % count;
    speak(announceControl(form.controls[form.focus]));
}

void typeInto(FormControl& control, const std::string& typed) {
    if (control.button) return;
    // A zero byte would cut the text short wherever it goes next.
    std::string kept;
    for (char c : typed) {
        // CR and LF are dropped as well, so a field's value stays on one line.
        if (c != '\0' && c != '\r' && c != '\n') kept += c;
    }
    if (kept.empty()) return;
    control.value += kept;
    speak(spokenTyping(kept));
}

void eraseLast(FormControl& control) {
    if (control.button) return;
    if (control.value.empty()) {
        speak("blank");
        return;
    }
    const size_t start = lastCharacterStart(control.value);
    const std::string removed = control.value.substr(start);
    control.value.erase(start);
    speak(spokenTyping(removed));
}

// One pass of the form's keys; every key a form knows is read here. The
// activated button's label, or "".
std::string formKeys(Form& form) {
    FormControl& focused = form.controls[form.focus];
    // Typed text goes to the control that was focused before this pass's Tab, Up or Down moves
    // focus.
    typeInto(focused, platform::takeTypedText());
    const bool shift = keyDown(key::LeftShift) || keyDown(key::RightShift);
    if (keyHit(key::Tab) != 0) moveFocus(form, shift ? -1 : 1);
    if (keyHit(key::Down) != 0) moveFocus(form, 1);
    if (keyHit(key::Up) != 0) moveFocus(form, -1);
    // The control is looked up again because focus may have moved, so Backspace and Return act on
    // the new one.
    FormControl& now = form.controls[form.focus];
    if (keyHit(key::Backspace) != 0) eraseLast(now);
    // Escape gives the Cancel label whether or not the form has a Cancel control.
    if (keyHit(key::Escape) != 0) return cancelButton;
    const bool enter = keyHit(key::Return) != 0;
    const bool numpadEnter = keyHit(key::NumpadEnter) != 0;
    if (enter || numpadEnter) {
        if (now.button) return now.label;
        // Return on an edit field counts as OK when the form has an OK button.
        if (hasButton(form, okButton)) return okButton;
        speak("OK is not available yet.");
    }
    return "";
}

// OK stands when the check finds nothing; otherwise the author hears why and
// lands on the field at fault.
bool okStands(Form& form, const FormCheck& check) {
    if (!check) return true;
    const FormProblem problem = check(form);
    if (problem.label.empty()) return true;
    // When several fields share the label, focus lands on the last of them.
    for (size_t i = 0; i < form.controls.size(); ++i) {
        if (!form.controls[i].button && form.controls[i].label == problem.label) form.focus = i;
    }
    speak(problem.reason + " " + announceControl(form.controls[form.focus]));
    return false;
}

}  // namespace

bool hasButton(const Form& form, const std::string& label) {
    for (const FormControl& control : form.controls) {
        if (control.button && control.label == label) return true;
    }
    return false;
}

std::string announceControl(const FormControl& control) {
    if (control.button) return control.label + ", button";
    return control.label + ", edit, " + (control.value.empty() ? "blank" : control.value);
}

Form makeForm(const std::string& title, const std::vector<FormControl>& fields) {
    Form form{title, fields, 0};
    form.controls.push_back({okButton, "", true});
    form.controls.push_back({cancelButton, "", true});
    return form;
}

std::string runForm(Form& form, const FormCheck& check) {
    if (form.controls.empty()) return cancelButton;
    // A focus past the end is reset to the first control, so that indexing stays in range.
    if (form.focus >= form.controls.size()) form.focus = 0;
    platform::FormTrace trace;
    for (const FormControl& control : form.controls) trace.emplace_back(control.label, control.value);
    platform::traceForm(form.title, trace);
    // Keys already down belong to whatever opened the form.
    latchHeldKeys();
    platform::startTextInput();
    speak(form.title + ". " + announceControl(form.controls[form.focus]));
    const ScreenHelp help(std::string("Tab or Down: the next field or button. Shift and Tab, or Up: the one before. "
                                      "Type to fill a field, Backspace takes the last character away. Return: OK, "
                                      "or the button you are on. Escape: Cancel. ") +
                          repeatKeyHelp);
    std::string chosen;
    while (chosen.empty()) {
        pollEvents();
        chosen = formKeys(form);
        // An OK that the check rejects is cleared, so the loop keeps running with focus on the
        // field at fault.
        if (chosen == okButton && !okStands(form, check)) chosen.clear();
    }
    platform::stopTextInput();
    // As on entry, keys still held when the form closes are latched, so the caller does not read
    // them as fresh presses.
    latchHeldKeys();
    return chosen;
}

std::string fieldText(const Form& form, const std::string& label) {
    for (const FormControl& control : form.controls) {
        if (!control.button && control.label == label) return control.value;
    }
    return "";
}

std::string askText(const std::string& title, const std::string& prompt, const std::string& defaultText,
                    const FormCheck& check) {
    Form form = makeForm(title, {{prompt, defaultText}});
    // The field is controls[0] because makeForm puts the given fields before OK and Cancel. Any
    // answer other than OK gives "".
    return runForm(form, check) == okButton ? form.controls[0].value : std::string();
}

bool readFormNumber(const std::string& text, int32_t& value) {
    value = 0;
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    size_t end = text.find_last_not_of(" \t") + 1;
    const std::string number = text.substr(start, end - start);
    // One sign is allowed, then digits only. " -12 " trims to "-12" and gives -12. "", "+", "1.5"
    // and "3000000000" (more than int32 can hold) all return false, with value left at 0.
    size_t digits = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    if (digits >= number.size() || number.find_first_not_of("0123456789", digits) != std::string::npos) return false;
    errno = 0;
    const long long read = std::strtoll(number.c_str(), nullptr, 10);
    if (errno != 0 || read < std::numeric_limits<int32_t>::min() || read > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(read);
    return true;
}

// A failed read gives 0, just as "0" does.
int32_t formNumber(const std::string& text) {
    int32_t value = 0;
    readFormNumber(text, value);
    return value;
}

int32_t fieldNumber(const Form& form, const std::string& label) { return formNumber(fieldText(form, label)); }

}  // namespace tarvex
