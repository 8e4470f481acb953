// The one rule that keeps content names inside the content folder.
#include "platform/core/Assets.h"

namespace lap {

// Checks the name one slash-separated part at a time and fails at the first bad one, so
// backslashes and colons are refused too.
bool isSafeContentName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        // A leading, doubled or trailing slash shows up as an empty part: "a/" leaves start at 2,
        // the name's size, where substr still gives an empty view.
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
            if (!ok) return false;
        }
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace lap
