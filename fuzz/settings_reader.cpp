// Fuzz target: any bytes as the settings file, read as start-up reads it,
// then written back and read again: every value must survive the round trip.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "state/globals.h"
#include "app/settings.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::enterScratchFolder();
    std::FILE* file = std::fopen("zodezaro.ini", "wb");
    if (file == nullptr) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    readSettings();
    const Settings read = settings;
    writeSettings();
    readSettings();
    if (!(settings == read)) std::abort();
    return 0;
}
