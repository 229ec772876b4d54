#pragma once
#include <string>
#include <vector>

namespace tarvex {

// One JSON value, as the game reads the answers of the programs it runs.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;               // a string, in UTF-8
    std::vector<JsonValue> items;   // an array's values, or an object's in the order written
    std::vector<std::string> names; // an object's names, one for each of its items

    // The member of that name, or a null value when there is none (or this
    // is no object).
    const JsonValue& operator[](const std::string& name) const;
};

// Reads text that holds exactly one JSON value (white space around it
// allowed). False for anything else, and for nesting deeper than 64.
bool parseJson(const std::string& text, JsonValue& value);

}  // namespace tarvex
