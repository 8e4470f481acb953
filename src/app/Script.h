// Headless input scripts: one command a line, "<t> <command> [args]", t in
// seconds of run time. A malformed line is an error naming its line number.
//   1.5 press PlayButton     the UI button on the first active object of that name
//   2 key Escape             the key goes down in that frame
//   3 hold Up 4.5            held down for 4.5 s (driving)
//   3 autodrive on           a computer driver steers the player's car
//   60 quit
#pragma once

#include "platform/input/Input.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lap {

struct ScriptCommand {
    enum class Kind { Press, Key, Hold, Autodrive, Quit };
    double at = 0;  // seconds
    Kind kind = Kind::Quit;
    std::string object;     // Press
    Key key = Key::Escape;  // Key, Hold
    double seconds = 0;     // Hold
    bool on = false;        // Autodrive
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;  // sorted by time, stable
    std::string error;                    // empty when the script is good
};

ScriptParse parseScript(std::string_view text);

}  // namespace lap
