// Fuzz target: any bytes as a program's JSON answer, read as the build menu's
// "check this track" reads the track checker's.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarvex::JsonValue value;
    tarvex::parseJson(std::string(reinterpret_cast<const char*>(data), size), value);
    return 0;
}
