// The size is checked before reading, so an oversized file is never loaded, and
// the kind of file before opening, so a FIFO never stalls the game.
#include "platform/core/Files.h"

#include <fstream>
#include <sstream>

namespace lap {

bool readWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error) {
    std::error_code ec;
    // Only a regular file is opened: opening a FIFO waits for a writer that may never come.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = std::filesystem::exists(file, ec) ? file.string() + " is not a regular file"
                                                  : "cannot read " + file.string();
        return false;
    }
    auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = "cannot read " + file.string();
        return false;
    }
    if (size > maxBytes) {
        error = file.string() + " is larger than " + std::to_string(maxBytes >> 20) + " MB";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    out = buf.str();
    if (out.size() > maxBytes) {  // it grew while we read it
        error = file.string() + " is larger than " + std::to_string(maxBytes >> 20) + " MB";
        return false;
    }
    return true;
}

}  // namespace lap
