// Feeds arbitrary bytes to the headless script reader.
#include "app/Script.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = lap::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)parsed;
    return 0;
}
