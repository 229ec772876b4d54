/*
 * Holds the running screen's key help in one string that ScreenHelp objects stack and helpKeys
 * speaks.
 */
#include "ui/help.h"

#include <utility>

#include "platform/keys.h"
#include "ui/input.h"
#include "ui/speech.h"

namespace tarvex {
namespace {

std::string current;

}  // namespace

// Stashes the outer screen's text; objects must be destroyed in reverse order of construction.
ScreenHelp::ScreenHelp(std::string keys) : outer(std::exchange(current, std::move(keys))) {}

ScreenHelp::~ScreenHelp() { current = std::move(outer); }

const std::string& screenHelp() { return current; }

void helpKeys() {
    if (keyHit(key::F1) == 1 && !current.empty()) speak(current);
    // A copy: speak replaces the text it repeats.
    if (keyHit(key::F2) == 1 && !lastSpoken().empty()) speak(std::string(lastSpoken()));
}

}  // namespace tarvex
