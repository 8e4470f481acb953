// A progress file written through the game's own store before a test runs,
// so a run (in this process or the built game) starts with saved progress.
#pragma once

#include "platform/store/Store.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lap::testing {

// Writes `ints` into a fresh store at `file`; false when this build keeps no
// store on disk (the caller skips: there is nothing for the test to read back).
inline bool seedStore(const std::filesystem::path& file, const std::vector<std::pair<std::string, int>>& ints) {
    Store seed;
    if (!seed.open(file) || !seed.persistent()) return false;
    for (const auto& [key, value] : ints) seed.setInt(key, value);
    seed.flush();
    return true;
}

}  // namespace lap::testing
