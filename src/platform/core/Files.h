// Reading a whole file into memory with a size limit, so that no file a player
// or a content author hands us can make the game swallow the disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lap {

// False with a one-sentence reason ("cannot read x", "x is larger than 64 MB",
// "x is not a regular file": a FIFO, a socket or a device is never opened).
bool readWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error);

}  // namespace lap
