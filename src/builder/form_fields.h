// The fields of the builder's forms and what OK accepts in them.
#pragma once
#include <cstdint>

#include "ui/form.h"

namespace tarvex {

inline const char* const leftX = "leftmost x";
inline const char* const rightX = "rightmost x";
inline const char* const lowerY = "Lower most y";
inline const char* const upperY = "upper most y";

// The highest square an element may reach: the tallest barriers the game
// builds itself (a barrier group's) stand 200 squares high, and far below
// that a sound is already out of hearing from the ground.
constexpr int32_t gridTop = 200;

// What OK refuses in the fields a form has, whatever the form: a field that
// is neither empty (read as 0) nor a whole number, a number outside its
// field's range (x from 0 to the track's length, heights from the ground to
// the grid's top, strengths from 1, ...), a right end before the left one or
// an upper y below the lower one, a surface the track file would not read
// back as one word.
FormProblem checkFields(const Form& form);

}  // namespace tarvex
