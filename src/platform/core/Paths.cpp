// Default locations; the app overrides them from the command line.
#include "platform/core/Paths.h"

#include <cstdlib>

namespace lap {

std::filesystem::path Paths::content;
std::filesystem::path Paths::data;
bool Paths::dataReadOnly = false;

std::filesystem::path Paths::defaultDataDir() {
    // A relative XDG_DATA_HOME is invalid and ignored: it would put progress
    // wherever the game happened to be started from.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "lapline";
    if (const char* home = std::getenv("HOME"); home && *home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".local" / "share" / "lapline";
    return std::filesystem::current_path() / "lapline-data";
}

}  // namespace lap
