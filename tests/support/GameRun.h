// Running the built game from a test: the command line, its exit code, everything
// it printed (stdout and stderr together) read back as trace events, and a fresh
// folder per test. Every test that runs the game binary goes through here.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace lap::testing {

// One trace line, "<frame> <game time> <event>".
struct TraceEvent {
    long frame = 0;
    double time = 0;  // seconds of game time
    std::string text;
};

struct GameRun {
    int code = -1;  // exit code, -1 when it did not exit normally
    std::string out;
    std::vector<TraceEvent> events;  // the trace lines of `out`, in order
    std::vector<std::string> other;  // every other line: complaints on stderr, figures
    bool stopped = false;            // the test ended the run early (see runUntil)

    bool has(const std::string& s) const { return out.find(s) != std::string::npos; }
    size_t at(const std::string& s) const { return out.find(s); }

    // Index of the first event at or after `from` that is exactly `text`, or -1.
    long find(const std::string& text, long from = 0) const {
        for (size_t i = static_cast<size_t>(std::max(from, 0L)); i < events.size(); ++i)
            if (events[i].text == text) return static_cast<long>(i);
        return -1;
    }
    // Index of the first event at or after `from` that starts with `prefix`, or -1.
    long findPrefix(const std::string& prefix, long from = 0) const {
        for (size_t i = static_cast<size_t>(std::max(from, 0L)); i < events.size(); ++i)
            if (events[i].text.starts_with(prefix)) return static_cast<long>(i);
        return -1;
    }
    bool hasEvent(const std::string& text) const { return find(text) >= 0; }
    // Game time of the first event that is exactly `text`, or -1.
    double timeOf(const std::string& text) const {
        const long i = find(text);
        return i < 0 ? -1 : events[static_cast<size_t>(i)].time;
    }
    // Events that start with `prefix`, in order.
    std::vector<TraceEvent> startingWith(const std::string& prefix) const {
        std::vector<TraceEvent> r;
        for (const TraceEvent& e : events)
            if (e.text.starts_with(prefix)) r.push_back(e);
        return r;
    }
    // The first `n` scene lines ("scene 2 chase" and so on).
    std::vector<std::string> scenes(size_t n = 2) const {
        std::vector<std::string> r;
        for (const TraceEvent& e : events)
            if (e.text.starts_with("scene ") && r.size() < n) r.push_back(e.text);
        return r;
    }
    // The script's presses that found no active button of that name.
    std::vector<std::string> refused() const {
        std::vector<std::string> r;
        for (const std::string& l : other)
            if (l.find("no active button") != std::string::npos) r.push_back(l);
        return r;
    }
    // Each prefix in turn, each after the one before; the indices found, up to
    // and including the first one missing (-1), which fails the test.
    std::vector<long> inOrder(const std::vector<std::string>& prefixes) const {
        std::vector<long> at;
        long from = 0;
        for (const std::string& p : prefixes) {
            const long i = findPrefix(p, from);
            EXPECT_GE(i, 0) << "missing, or out of order: " << p << "\n" << out.substr(0, 4000);
            at.push_back(i);
            if (i < 0) break;
            from = i + 1;
        }
        return at;
    }
    // The last value the trace stored under an int key, or `otherwise`.
    long storedInt(const std::string& key, long otherwise = 0) const {
        long v = otherwise;
        const std::string prefix = "store " + key + " ";
        for (const TraceEvent& e : events)
            if (e.text.starts_with(prefix)) v = std::stol(e.text.substr(prefix.size()));
        return v;
    }
};

// The quoted text of a label event: `label Distance "350 mtr"` gives 350 mtr.
inline std::string labelText(const TraceEvent& e) {
    const size_t a = e.text.find('"'), b = e.text.rfind('"');
    return a == std::string::npos || b <= a ? std::string() : e.text.substr(a + 1, b - a - 1);
}

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Splits one printed line into `r.events` or `r.other`.
inline void readLine(GameRun& r, const std::string& line) {
    TraceEvent e;
    std::istringstream words(line);
    if (words >> e.frame >> e.time) {
        std::getline(words >> std::ws, e.text);
        r.events.push_back(std::move(e));
    } else {
        r.other.push_back(line);
    }
}

inline void readLines(GameRun& r) {
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) readLine(r, line);
}

// Runs `program args` through the shell and collects what it prints.
inline GameRun runProgram(const std::string& program, const std::string& args) {
    GameRun r;
    FILE* p = popen((quoted(program) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    readLines(r);
    return r;
}

// Like runProgram, but reads as it goes and ends the run (SIGKILL) once
// `enough` says the trace so far holds everything the test needs; then
// `stopped` is set and `code` is 0. A run that ends by itself first is
// reported as runProgram would.
inline GameRun runUntil(const std::string& program, const std::string& args,
                        const std::function<bool(const GameRun&)>& enough) {
    GameRun r;
    // Close-on-exec, so a game started from another thread at the same time
    // does not hold this pipe open (and this run's end back) until it quits.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return r;
    const std::string command = "exec " + quoted(program) + " " + args + " 2>&1";
    const pid_t child = fork();
    if (child < 0) return r;
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string pending;
    std::array<char, 8192> buf;
    ssize_t n;
    while (!r.stopped && (n = read(fds[0], buf.data(), buf.size())) > 0) {
        r.out.append(buf.data(), static_cast<size_t>(n));
        pending.append(buf.data(), static_cast<size_t>(n));
        size_t end;
        bool grew = false;
        while ((end = pending.find('\n')) != std::string::npos) {
            readLine(r, pending.substr(0, end));
            pending.erase(0, end + 1);
            grew = true;
        }
        if (grew && enough(r)) r.stopped = true;
    }
    if (r.stopped) kill(child, SIGKILL);
    close(fds[0]);
    if (!pending.empty()) readLine(r, pending);
    int status = 0;
    waitpid(child, &status, 0);
    r.code = r.stopped ? 0 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The whole of a text file (a script kept next to its test), or "" when unreadable.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A folder of its own for the running test, emptied first and removed after.
class TestDir {
public:
    explicit TestDir(const std::string& prefix) : path_(std::filesystem::temp_directory_path() / name(prefix)) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

private:
    // prefix-pid-test: two checkouts testing at once never share a folder, and
    // a parameterised test's "Suite/race3" stays one folder name.
    static std::string name(const std::string& prefix) {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        return prefix + "-" + std::to_string(::getpid()) + "-" + test;
    }
    std::filesystem::path path_;
};

// How to start the built game headless for one run.
struct Headless {
    std::string script;   // written to a file in the test's folder; empty: no --script
    std::string args;     // the rest of the command line, for example "--scene 7 --seconds 300"
    std::string content;  // the content folder; empty: the shipped content
    // Where the store lives; empty: "data" in the test's folder.
    std::filesystem::path dataDir;
};

// The command line for `h`, with the script written into `dir`.
inline std::string headlessArgs(const TestDir& dir, const Headless& h) {
    std::string args = "--headless --trace --content " + quoted(h.content.empty() ? LAPLINE_CONTENT_DIR : h.content);
    args += " --data-dir " + quoted((h.dataDir.empty() ? dir / "data" : h.dataDir).string());
    if (!h.script.empty()) {
        const std::filesystem::path file = dir / "run.script";
        std::ofstream(file) << h.script;
        args += " --script " + quoted(file.string());
    }
    return args + " " + h.args;
}

#ifdef LAPLINE_BINARY
// The built game (tests made with lapline_test(... GAME)) run headless with
// --trace, its script and store in `dir`.
inline GameRun playHeadless(const TestDir& dir, const Headless& h) {
    return runProgram(LAPLINE_BINARY, headlessArgs(dir, h));
}
// The same, ended as soon as `enough` holds (see runUntil).
inline GameRun playHeadlessUntil(const TestDir& dir, const Headless& h,
                                 const std::function<bool(const GameRun&)>& enough) {
    return runUntil(LAPLINE_BINARY, headlessArgs(dir, h), enough);
}
// Scene `scene` of the shipped content for at most `seconds` of run time, with
// `script`, in a folder (and so a store) of its own.
inline GameRun playScene(int scene, const std::string& script, double seconds) {
    const TestDir dir("lapline-play");
    return playHeadless(dir, {script, "--scene " + std::to_string(scene) + " --seconds " + std::to_string(seconds)});
}
// Any other command line of the built game (--check-content, --version...).
inline GameRun runGame(const std::string& args) { return runProgram(LAPLINE_BINARY, args); }
#endif

}  // namespace lap::testing
