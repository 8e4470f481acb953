// Default locations; the app overrides them from the command line.
#include "platform/core/Paths.h"

#include <cstdlib>

namespace lap {

std::filesystem::path Paths::content;
std::filesystem::path Paths::data;

std::filesystem::path Paths::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "lapline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "lapline";
    return std::filesystem::current_path() / "lapline-data";
}

}  // namespace lap
