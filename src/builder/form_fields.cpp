// What the builder's forms accept: every value OK takes is one the track file
// keeps and the loader reads back the same, so what is heard while building
// is what is saved.
#include "builder/form_fields.h"

#include <optional>
#include <string>

#include "builder/builder.h"
#include "state/race_state.h"

namespace tarvex {
namespace {

// The ends of a number field's range, both inclusive; none leaves that side open.
enum class Limit { None, Silent, Random, Zero, One, TrackLength, GridTop };

std::optional<int64_t> limitValue(Limit limit) {
    switch (limit) {
        case Limit::None: return std::nullopt;
        case Limit::Silent: return -100;  // dB
        case Limit::Random: return -1;    // a bomb trigger of -1 is drawn at random
        case Limit::Zero: return 0;
        case Limit::One: return 1;
        case Limit::TrackLength: return currentTrack.length;
        case Limit::GridTop: return gridTop;
    }
    return std::nullopt;
}

struct NumberField {
    const char* label;
    Limit lowest;
    Limit highest;
};

// An element's right end must be past square 0, or its slot stays free for the
// next one; a stop light or a ramp series needs a square past the start too.
const NumberField numberFields[] = {
    {leftX, Limit::Zero, Limit::TrackLength},
    {rightX, Limit::One, Limit::TrackLength},
    {"x", Limit::One, Limit::TrackLength},
    {lowerY, Limit::Zero, Limit::GridTop},
    {upperY, Limit::Zero, Limit::GridTop},
    {"y", Limit::Zero, Limit::GridTop},
    {"barrier strength", Limit::One, Limit::None},
    {"Maximum barrier strength", Limit::One, Limit::None},
    {"Left hand motion trigger", Limit::Random, Limit::None},
    {"upper height motion trigger", Limit::Random, Limit::None},
    {"beep counter", Limit::Zero, Limit::None},
    {"pitch", Limit::One, Limit::None},
    {"volume", Limit::Silent, Limit::Zero},
    {"amount", Limit::None, Limit::None},
    {"minimum size of box in series", Limit::None, Limit::None},
    {"maximum size of box in series", Limit::None, Limit::None},
    {"Amount", Limit::None, Limit::None},
    {"Light state", Limit::None, Limit::None},
    {"time", Limit::None, Limit::None},
    {"reward", Limit::None, Limit::None},
};

const NumberField* numberField(const std::string& label) {
    for (const NumberField& field : numberFields) {
        if (label == field.label) return &field;
    }
    return nullptr;
}

std::string rangeText(const std::string& label, std::optional<int64_t> lowest, std::optional<int64_t> highest) {
    if (lowest && highest) {
        return label + " must be from " + std::to_string(*lowest) + " to " + std::to_string(*highest) + ".";
    }
    if (lowest) return label + " must be at least " + std::to_string(*lowest) + ".";
    return label + " must be at most " + std::to_string(*highest) + ".";
}

FormProblem checkNumber(const FormControl& control, const NumberField& rule) {
    int32_t value = 0;
    if (!control.value.empty() && !readFormNumber(control.value, value)) {
        return {control.label, control.label + " must be a whole number."};
    }
    const std::optional<int64_t> lowest = limitValue(rule.lowest), highest = limitValue(rule.highest);
    if ((lowest && value < *lowest) || (highest && value > *highest)) {
        return {control.label, rangeText(control.label, lowest, highest)};
    }
    return {};
}

// The surface is the last field of its line: one word, read back as written.
FormProblem checkSurface(const FormControl& control) {
    if (control.value.find(' ') != std::string::npos) return {control.label, "Surface cannot contain a space."};
    const std::string problem = trackTextProblem(control.value);
    if (!problem.empty()) return {control.label, "Surface: " + problem};
    return {};
}

// A pair of ends the wrong way round: the later field is at fault.
FormProblem checkOrder(const Form& form, const char* first, const char* second, const std::string& reason) {
    bool hasFirst = false, hasSecond = false;
    for (const FormControl& control : form.controls) {
        hasFirst = hasFirst || (!control.button && control.label == first);
        hasSecond = hasSecond || (!control.button && control.label == second);
    }
    if (hasFirst && hasSecond && fieldNumber(form, second) < fieldNumber(form, first)) return {second, reason};
    return {};
}

}  // namespace

FormProblem checkFields(const Form& form) {
    for (const FormControl& control : form.controls) {
        if (control.button) continue;
        FormProblem problem;
        if (const NumberField* rule = numberField(control.label)) {
            problem = checkNumber(control, *rule);
        } else if (control.label == "Surface") {
            problem = checkSurface(control);
        }
        if (!problem.label.empty()) return problem;
    }
    FormProblem problem = checkOrder(form, leftX, rightX, "rightmost x cannot be before leftmost x.");
    if (problem.label.empty()) problem = checkOrder(form, lowerY, upperY, "upper most y cannot be below Lower most y.");
    return problem;
}

}  // namespace tarvex
