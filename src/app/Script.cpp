// Reading headless scripts strictly: every problem stops the run before it starts.
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lap {
namespace {

// Turns a script's text into a list of timed commands, or into one error naming the line at fault.
// parseScript takes a line at a time, cuts its comment, splits it with words, and checks the time,
// then the command, then its arguments. The first problem empties the list, so a caller gets a
// full script or none. Commands may stand in any order in the text, as they are sorted by time at
// the end.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// "1.5s" is refused because the whole word must be used up, and "inf" or "nan" because from_chars
// would read them.
bool number(std::string_view s, double& out) {
    if (s.empty() || s.size() > 32) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

ScriptParse parseScript(std::string_view text) {
    ScriptParse result;
    int lineNo = 0;
    size_t pos = 0;
    constexpr size_t kMaxCommands = 100000;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The last line sets pos to size + 1, which ends the loop. So a last line without a newline is
    // still read, and empty text gives no commands and no error.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == text.npos ? text.npos : nl - pos);
        pos = nl == text.npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // A '#' cuts the line wherever it stands, even inside a word, so an object name holding
        // one cannot be written.
        if (auto hash = line.find('#'); hash != line.npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            result.error = "script line " + std::to_string(lineNo) + ": " + why;
            // Drops the commands read so far, so an error never comes with half a script.
            result.commands.clear();
            return result;
        };
        if (result.commands.size() >= kMaxCommands) return fail("too many commands (at most 100000)");
        ScriptCommand c;
        c.line = lineNo;
        if (!number(w[0], c.at) || c.at < 0) return fail("\"" + std::string(w[0]) + "\" is not a time in seconds");
        if (w.size() < 2) return fail("a command must follow the time");
        std::string_view cmd = w[1];
        // Counts the words after the time and command: "2 hold Up 1.5" has 4 words, so n is 2.
        // Each branch must test this before it reads w[2] or w[3].
        auto needArgs = [&](size_t n) { return w.size() == n + 2; };
        if (cmd == "press") {
            if (!needArgs(1)) return fail("write \"<t> press <ObjectName>\"");
            c.kind = ScriptCommand::Kind::Press;
            c.object = std::string(w[2]);
        } else if (cmd == "key" || cmd == "hold") {
            bool hold = cmd == "hold";
            if (!needArgs(hold ? 2 : 1))
                return fail(hold ? "write \"<t> hold <Key> <seconds>\"" : "write \"<t> key <Key>\"");
            auto k = keyFromName(w[2]);
            if (!k) return fail("unknown key \"" + std::string(w[2]) + "\"");
            c.kind = hold ? ScriptCommand::Kind::Hold : ScriptCommand::Kind::Key;
            c.key = *k;
            if (hold && (!number(w[3], c.seconds) || c.seconds <= 0))
                return fail("\"" + std::string(w[3]) + "\" is not a positive number of seconds");
        } else if (cmd == "autodrive") {
            if (!needArgs(1) || (w[2] != "on" && w[2] != "off")) return fail("write \"<t> autodrive on\" or \"off\"");
            c.kind = ScriptCommand::Kind::Autodrive;
            c.on = w[2] == "on";
        } else if (cmd == "quit") {
            if (!needArgs(0)) return fail("\"quit\" takes nothing after it");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command \"" + std::string(cmd) + "\" (press, key, hold, autodrive, quit)");
        }
        result.commands.push_back(std::move(c));
    }
    // Stable, so commands given for the same time keep the order they have in the file.
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
    return result;
}

}  // namespace lap
