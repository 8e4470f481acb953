// Recording and replaying sessions. Numbers are written so that they read back
// to the same bits (floats in their shortest exact form), and every 60 frames a
// check line holds an FNV-1a hash of the lines since the last one, so a damaged
// file is refused at the second where it goes wrong, before anything runs.
#include "app/Replay.h"

#include "platform/core/Files.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace lap {
namespace {

// Writes a session out as text lines, reads such text back into a Recording, and feeds a Recording
// into the engine's input step. Recorder runs open, begin, one input call per frame, then finish.
// parseRecording walks the lines through the parts of the file, redoing the same hash, and puts
// the events of all frames in one flat vector that the frames index. ReplayPlayer spends one frame
// per input call. Writer and reader share the hash, driveValue, the key signs and the dotted
// object paths, so a format change on one side needs its match on the other.
constexpr int kFramesPerCheck = 60;
// The text "0.1" reads back to exactly this float, so a frame of 0.1 seconds is still accepted.
constexpr float kMaxDelta = 0.1f;
// The most indices a click's path may hold; frameEvents refuses the 65th, so a long word cannot
// grow the path without end.
constexpr size_t kMaxPathDepth = 64;

// Taking the running hash as an argument lets a line and its newline be hashed in two calls with
// the same result as one. The unsigned char keeps bytes above 0x7f from being sign-extended into
// the upper bits.
uint32_t fnv32(uint32_t h, std::string_view s) {
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
constexpr uint32_t kFnv32Start = 2166136261u;

// Zero-padded because the parser compares checks as text: 0x1f must come out as "0000001f". The
// ninth char is the terminator.
std::string hex32(uint32_t v) {
    char t[9];
    std::snprintf(t, sizeof t, "%08x", v);
    return t;
}

// to_chars writes no terminator, so the length comes from r.ptr. It also ignores the locale, so
// the decimal sign stays a point.
std::string floatText(float f) {
    char t[32];
    auto r = std::to_chars(t, t + sizeof t, f);
    return std::string(t, r.ptr);
}

// The whole word must be used up: "12x", "+5" and a value out of T's range are refused. After
// "12x" `out` already holds 12, so read it only when this returns true.
template <class T>
bool number(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan", so a successful parse alone is not enough.
bool finiteFloat(std::string_view s, float& out) { return number(s, out) && std::isfinite(out); }

// Splits at single spaces; empty words (two spaces) are kept so that they are refused.
std::vector<std::string_view> words(std::string_view line) {
    // There is at least one word, even for an empty line, so callers may read w[0] unchecked. The
    // words are views into the line and live no longer than its text.
    std::vector<std::string_view> w;
    size_t start = 0;
    while (true) {
        size_t sp = line.find(' ', start);
        w.push_back(line.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start));
        if (sp == std::string_view::npos) break;
        start = sp + 1;
    }
    return w;
}

// A key is one word of a store line, so a space or control byte would break the line apart.
// Recorder skips the keys that fail here, and the parser refuses them.
bool storeKeyOk(std::string_view key) {
    if (key.empty() || key.size() > 200) return false;
    for (unsigned char c : key)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// Climbs from the object to its root, noting its index among its siblings at each step, then
// reverses the list. The second child of the fourth child of root 0 is gathered as 1, 3, 0 and
// returned as 0, 3, 1. The path is a position, not an identity, so it holds only while the scene
// keeps that order.
std::vector<uint32_t> pathOf(const Engine& engine, const GameObject& object) {
    std::vector<uint32_t> path;
    for (const GameObject* o = &object; o; o = o->parent()) {
        const GameObject* p = o->parent();
        uint32_t index = 0;
        if (p) {
            while (index < p->childCount() && p->child(index) != o) ++index;
        } else {
            const auto& roots = engine.roots();
            index = static_cast<uint32_t>(std::find(roots.begin(), roots.end(), o) - roots.begin());
        }
        path.push_back(index);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::string pathText(const std::vector<uint32_t>& path) {
    std::string s;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i) s += '.';
        s += std::to_string(path[i]);
    }
    return s;
}

// A frame's words after its delta, into events; empty when they are all right.
std::string frameEvents(const std::vector<std::string_view>& w, std::vector<ReplayEvent>& events) {
    // Starts at 1 because word 0 is the delta, which the caller reads.
    for (size_t i = 1; i < w.size(); ++i) {
        std::string_view t = w[i];
        ReplayEvent e;
        // An empty word gets 0 here, matches no branch and ends in the last refusal; this is how a
        // doubled space is caught.
        const char c = t.empty() ? 0 : t[0];
        std::string_view rest = t.empty() ? t : t.substr(1);
        if (c == '+' || c == '-' || c == '*' || c == '~') {
            auto key = keyFromName(rest);
            // The name must come back unchanged from keyName, so only the spelling that Recorder
            // writes passes, whatever else keyFromName may take.
            if (!key || keyName(*key) != rest) return "\"" + std::string(rest) + "\" is not a key of this game";
            e.kind = ReplayEvent::Kind::Key;
            e.key = *key;
            // The sign packs two flags: '+' went down and is held, '*' went down and was let go
            // within the frame, '~' is held without having gone down, '-' is neither.
            // Recorder::input writes the same table.
            e.held = c == '+' || c == '~';
            e.wentDown = c == '+' || c == '*';
        } else if (c == 't' || c == 'b' || c == 's') {
            int v = 0;
            // Steering goes both ways and the pedals one way: "s-1000" is accepted, "t-1" is
            // refused.
            const int low = c == 's' ? -1000 : 0;
            if (!number(rest, v) || v < low || v > 1000)
                return "\"" + std::string(t) + "\" is not a drive value (thousandths from " + std::to_string(low) +
                       " to 1000)";
            e.kind = ReplayEvent::Kind::Drive;
            e.axis = c;
            e.value = v;
        } else if (t == "a0" || t == "a1") {
            e.kind = ReplayEvent::Kind::Autodrive;
            e.value = t == "a1";
        } else if (c == 'c') {
            e.kind = ReplayEvent::Kind::Click;
            size_t start = 0;
            while (true) {
                size_t dot = rest.find('.', start);
                std::string_view part =
                    rest.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
                uint32_t index = 0;
                // An empty part fails in number, so "c", "c0..1" and "c0." are all refused, as is
                // a negative index.
                if (!number(part, index) || index > 1000000 || e.path.size() >= kMaxPathDepth)
                    return "\"" + std::string(t) + "\" is not a button's place in the scene";
                e.path.push_back(index);
                if (dot == std::string_view::npos) break;
                start = dot + 1;
            }
        } else if (t == "q") {
            e.kind = ReplayEvent::Kind::Quit;
        } else {
            return "\"" + std::string(t) + "\" is not something a frame holds";
        }
        // Events from before a bad word stay in the vector, so on failure the caller has to give
        // up the whole recording.
        events.push_back(std::move(e));
    }
    return {};
}

}  // namespace

// `out` is cleared first and filled along the way, so after a false return it may hold part of a
// recording and must not be played.
bool parseRecording(std::string_view text, std::string_view gameVersion, Recording& out, std::string& error) {
    out = Recording{};
    int lineNo = 0;
    size_t pos = 0;
    uint32_t sum = kFnv32Start;
    int sumFrom = 1;
    // The parts follow one another in this order and none is entered twice. Only a check line
    // moves Ended to Closed.
    enum class Part { Head, Store, Frames, Ended, Closed } part = Part::Head;
    int headLine = 0;  // header lines read: format, game, content, scene, made
    bool lastWasCheck = false;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (pos < text.size()) {
        ++lineNo;
        size_t nl = text.find('\n', pos);
        // Even the last line needs its newline, which shows up a file cut off inside a line.
        if (nl == std::string_view::npos) return fail("the file is cut short in the middle of this line");
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Removed before hashing, so a file whose line ends became CRLF still matches its checks.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // sent through a mail client
        const std::vector<std::string_view> w = words(line);
        lastWasCheck = false;
        if (w[0] == "sum" && lineNo > 1) {
            if (w.size() != 2 || w[1].size() != 8) return fail("a check line is \"sum\" and 8 hex digits");
            if (w[1] != hex32(sum))
                return fail("the check does not match lines " + std::to_string(sumFrom) + " to " +
                            std::to_string(lineNo - 1) + ": the file was changed or damaged after it was recorded");
            // Each check starts afresh, so a mismatch points at one block of lines; sumFrom
            // remembers where that block began.
            sum = kFnv32Start;
            sumFrom = lineNo + 1;
            lastWasCheck = true;
            if (part == Part::Ended) part = Part::Closed;
            continue;
        }
        sum = fnv32(fnv32(sum, line), "\n");
        if (part == Part::Closed) return fail("nothing may follow the end of the recording");
        if (part == Part::Ended) return fail("the end line must be followed by its check line");
        if (part == Part::Head) {
            ++headLine;
            if (headLine == 1) {
                int format = 0;
                if (w.size() != 2 || w[0] != "lapline-replay" || !number(w[1], format))
                    return fail("this is not a Lapline replay (its first line is not \"lapline-replay " +
                                std::to_string(kReplayFormat) + "\")");
                if (format != kReplayFormat)
                    return fail("this replay is written in format " + std::string(w[1]) +
                                ", and this game reads format " + std::to_string(kReplayFormat));
            } else if (headLine == 2) {
                if (w.size() != 2 || w[0] != "game") return fail("the second line must name the game version");
                out.gameVersion = std::string(w[1]);
                if (out.gameVersion != gameVersion) {
                    error = "it was recorded by lapline " + out.gameVersion + ", and this is lapline " +
                            std::string(gameVersion) + "; a replay plays only in the version that recorded it";
                    return false;
                }
            } else if (headLine == 3) {
                // Only the form is tested here: 16 lowercase digits, as contentFingerprint prints
                // them. The value itself is kept in `out`.
                if (w.size() != 2 || w[0] != "content" || w[1].size() != 16 ||
                    w[1].find_first_not_of("0123456789abcdef") != std::string_view::npos)
                    return fail("the third line must be \"content\" and the content's 16-digit fingerprint");
                out.content = std::string(w[1]);
            } else if (headLine == 4) {
                if (w.size() != 2 || w[0] != "scene" || !number(w[1], out.scene) || out.scene < 0 || out.scene > 9999)
                    return fail("the fourth line must be \"scene\" and the start scene's index");
            } else {
                if (w.size() != 2 || w[0] != "made" || (w[1] != "window" && w[1] != "headless"))
                    return fail("the fifth line must be \"made window\" or \"made headless\"");
                out.made = std::string(w[1]);
                part = Part::Store;
            }
            continue;
        }
        if (part == Part::Store) {
            if (w.size() == 1 && w[0] == "frames") {
                part = Part::Frames;
                continue;
            }
            if (w.size() != 4 || w[0] != "store" || (w[1] != "int" && w[1] != "float"))
                return fail("expected \"store int|float KEY VALUE\" or \"frames\"");
            ReplayKey k;
            k.key = std::string(w[2]);
            k.isFloat = w[1] == "float";
            if (!storeKeyOk(w[2])) return fail("\"" + k.key + "\" is not a store key");
            // The type word picks the field: a float key fills k.f, an int key k.i, and the other
            // stays 0.
            if (k.isFloat ? !finiteFloat(w[3], k.f) : !number(w[3], k.i))
                return fail("\"" + std::string(w[3]) + "\" is not " +
                            (k.isFloat ? "a finite number" : "a whole number"));
            out.store.push_back(std::move(k));
            continue;
        }
        // Frames.
        if (w[0] == "end") {
            long long n = -1;
            if (w.size() != 2 || !number(w[1], n)) return fail("the end line is \"end\" and the number of frames");
            // Catches what the checks cannot: if 60 frames vanish together with their check line,
            // the remaining sums still match, but the count does not.
            if (n != static_cast<long long>(out.frames.size()))
                return fail("the end line counts " + std::string(w[1]) + " frames, but the recording holds " +
                            std::to_string(out.frames.size()));
            part = Part::Ended;
            continue;
        }
        ReplayFrame f;
        if (w[0] == "=") {
            if (out.frames.empty()) return fail("the first frame must give its delta");
            // Copies the delta already parsed, so a run of "=" lines carries the same bits
            // throughout.
            f.delta = out.frames.back().delta;
        } else if (!finiteFloat(w[0], f.delta) || f.delta <= 0 || f.delta > kMaxDelta) {
            return fail("\"" + std::string(w[0]) + "\" is not a frame delta (more than 0, up to 0.1 seconds)");
        }
        // Noted before frameEvents appends. With 5 events so far and two more words on this line,
        // the frame gets firstEvent 5 and eventCount 2.
        f.firstEvent = static_cast<uint32_t>(out.events.size());
        std::string why = frameEvents(w, out.events);
        if (!why.empty()) return fail(why);
        f.eventCount = static_cast<uint32_t>(out.events.size()) - f.firstEvent;
        out.frames.push_back(f);
    }
    if (part == Part::Closed) return true;
    if (part == Part::Ended) return fail("the end line has no check line after it (the file is cut short)");
    // A session that stopped without closing its file (a crash, a kill) ends on a check line.
    if (part == Part::Frames && lastWasCheck) {
        // What was read is whole up to that check, so it counts as a success, and `ended` tells
        // the caller that the end line is absent.
        out.ended = false;
        return true;
    }
    ++lineNo;
    return fail("the recording stops here, in the middle (the file is cut short)");
}

// Hashes the relative name and the bytes of each file found, so renaming, moving or editing one
// changes the input of the hash.
std::string contentFingerprint(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened sets ec and adds no files; opening the next one sets ec anew.
    for (const char* sub : {"scenes", "templates"})
        for (fs::recursive_directory_iterator it(dir / sub, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no fixed order; without the sort the same content could give
    // different fingerprints.
    std::sort(files.begin(), files.end());
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](std::string_view s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        // A closing 0xff after each piece marks where it ended, so "ab" then "c" is not hashed as
        // the same bytes as "a" then "bc".
        h = (h ^ 0xffu) * 1099511628211ull;
    };
    for (const fs::path& f : files) {
        std::string data, why;
        // Relative and with forward slashes, so neither the install folder nor the platform's
        // separator matters.
        mix(f.lexically_relative(dir).generic_string());
        // A file that cannot be read still counts through its name.
        if (readWholeFile(f, 64u << 20, data, why)) mix(data);
    }
    char t[17];
    std::snprintf(t, sizeof t, "%016llx", static_cast<unsigned long long>(h));
    return t;
}

// The inverse of pathOf. An empty path or a root index past the end gives null, and the walk stops
// at the first null child.
GameObject* objectAtPath(const Engine& engine, const std::vector<uint32_t>& path) {
    if (path.empty() || path[0] >= engine.roots().size()) return nullptr;
    GameObject* o = engine.roots()[path[0]];
    for (size_t i = 1; o && i < path.size(); ++i) o = o->child(path[i]);
    return o;
}

// --- recording -------------------------------------------------------------------

Recorder::~Recorder() {
    // Reached with an open file only when finish did not run; the recording then has no end line.
    if (file_) std::fclose(file_);
}

bool Recorder::open(const std::filesystem::path& file, std::string& error) {
    path_ = file;
    // Binary mode keeps each newline a single byte on every platform, and an existing file is
    // emptied.
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) {
        error = "cannot create " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    // A second of play fits the buffer, which is written out at each check line.
    std::setvbuf(file_, nullptr, _IOFBF, 16384);
    return true;
}

// Every line but the checks goes through here, so the hash covers just what the parser will hash.
// A failed write only sets failed_; play goes on and finish reports it.
void Recorder::line(const std::string& text) {
    if (!file_) return;
    sum_ = fnv32(fnv32(sum_, text), "\n");
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fputc('\n', file_) == EOF)
        failed_ = true;
}

// Call it after open, since line() drops text while no file is open, and before the first input.
// The parser counts the five header lines, so their order is fixed.
void Recorder::begin(Engine& engine, const Store& store, std::string_view content, int scene, bool window) {
    engine_ = &engine;
    sum_ = kFnv32Start;
    line("lapline-replay " + std::to_string(kReplayFormat));
    line(std::string("game ") + LAPLINE_VERSION);
    line("content " + std::string(content));
    line("scene " + std::to_string(scene));
    line(std::string("made ") + (window ? "window" : "headless"));
    store.forEachKey([this](std::string_view key, bool isFloat, int i, float f) {
        if (!storeKeyOk(key)) return;
        line("store " + std::string(isFloat ? "float " : "int ") + std::string(key) + " " +
             (isFloat ? floatText(f) : std::to_string(i)));
    });
    line("frames");
    // The observer captures this object, so it must be removed before the Recorder goes away;
    // finish does that.
    engine.setClickObserver([this](const GameObject& button) { clicked(*engine_, button); });
}

// Clicks come before the frame's line is written, so their text waits in events_ until input
// appends it.
void Recorder::clicked(const Engine& engine, const GameObject& button) {
    // An outside quit that came first in this input step is played first too.
    if (engine.quitRequested() && !quitNoted_) {
        events_ += " q";
        quitNoted_ = true;
    }
    events_ += " c" + pathText(pathOf(engine, button));
}

void Recorder::input(Engine& engine) {
    if (!file_) return;
    Input& in = engine.input();
    const float delta = engine.time().unscaledDeltaTime;
    // Compared by bits, so "=" stands for exactly the same float. lastDelta_ starts at -1, which
    // no real frame has, so the first frame writes its number.
    text_ = std::bit_cast<uint32_t>(delta) == std::bit_cast<uint32_t>(lastDelta_) ? "=" : floatText(delta);
    lastDelta_ = delta;
    for (size_t i = 0; i < kKeyCount; ++i) {
        const Key k = static_cast<Key>(i);
        const bool held = in.keyHeld(k), down = in.keyDown(k);
        // A key that went down is written even if its held state did not change: let go and
        // pressed again between two frames, it is held both times but must count as a new press.
        if (!down && held == held_[i]) continue;
        text_ += ' ';
        text_ += down ? (held ? '+' : '*') : (held ? '~' : '-');
        text_ += keyName(k);
        held_[i] = held;
    }
    float* axes[3] = {&in.extraDrive.throttle, &in.extraDrive.brake, &in.extraDrive.steer};
    const char names[3] = {'t', 'b', 's'};
    for (int a = 0; a < 3; ++a) {
        const float low = a == 2 ? -1.0f : 0.0f;
        // Rounded, then written back into the input below: a throttle of 0.4567 becomes 457, the
        // game gets 0.457 and the line says t457. The write-back happens even when q is unchanged
        // and nothing is recorded.
        const int q = static_cast<int>(std::lround(std::clamp(*axes[a], low, 1.0f) * 1000.0f));
        *axes[a] = driveValue(q);
        if (q == drive_[a]) continue;
        drive_[a] = q;
        text_ += ' ';
        text_ += names[a];
        text_ += std::to_string(q);
    }
    if (in.autodrive != autodrive_) {
        autodrive_ = in.autodrive;
        text_ += autodrive_ ? " a1" : " a0";
    }
    text_ += events_;
    // A quit that clicked() did not note goes after the clicks, keeping the order in which
    // playback repeats them.
    if (engine.quitRequested() && !quitNoted_) text_ += " q";
    // While the request stands it is not written again on later frames; once it is withdrawn, a
    // new one would be.
    quitNoted_ = engine.quitRequested();
    events_.clear();
    line(text_);
    ++frames_;
    // The first check also covers the header and store lines, since the hash has been running
    // since begin.
    if (++sinceCheck_ >= kFramesPerCheck) {
        sinceCheck_ = 0;
        const std::string check = "sum " + hex32(sum_);
        sum_ = kFnv32Start;
        // Written past line() so that the check stays out of the next sum. The flush hands the
        // block to the system, so a process that dies later leaves these frames in the file.
        if (std::fputs(check.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)
            failed_ = true;
    }
}

// With no file open there is nothing to finish, and that counts as success.
bool Recorder::finish(std::string& error) {
    if (!file_) return true;
    if (engine_) engine_->setClickObserver(nullptr);
    line("end " + std::to_string(frames_));
    // Written even right after a regular check: 120 frames give checks after 60 and 120, then "end
    // 120" with a check of its own.
    const std::string check = "sum " + hex32(sum_);
    if (std::fputs(check.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) failed_ = true;
    // Closing writes out what is still buffered, so a full disk may show up only here.
    if (std::fclose(file_) != 0) failed_ = true;
    // Keeps the destructor from closing the file again and turns later input calls into no-ops.
    file_ = nullptr;
    if (failed_) error = "the recording " + path_.string() + " could not be written whole (is the disk full?)";
    return !failed_;
}

// --- playing back ----------------------------------------------------------------

void ReplayPlayer::input(Engine& engine) {
    if (done()) return;
    const ReplayFrame& f = rec_.frames[next_];
    const size_t frameNo = next_ + 1;
    // From here delta() speaks of the following frame, so the run loop has to ask for a frame's
    // delta before this call.
    ++next_;
    Input& in = engine.input();
    // Presses last one frame and start out false, while held_ and drive_ carry over because the
    // recording lists only changes. After "+Up", a bare "=" leaves Up held but not newly down.
    std::array<bool, kKeyCount> down{};
    const ReplayEvent* events = rec_.events.data() + f.firstEvent;
    for (uint32_t i = 0; i < f.eventCount; ++i) {
        const ReplayEvent& e = events[i];
        if (e.kind == ReplayEvent::Kind::Key) {
            held_[static_cast<size_t>(e.key)] = e.held;
            down[static_cast<size_t>(e.key)] = e.wentDown;
        } else if (e.kind == ReplayEvent::Kind::Drive) {
            // Uses the division that Recorder used on the live value, so the game gets the same
            // float again.
            drive_[e.axis == 't' ? 0 : e.axis == 'b' ? 1 : 2] = Recorder::driveValue(e.value);
        } else if (e.kind == ReplayEvent::Kind::Autodrive) {
            in.autodrive = e.value != 0;
        }
    }
    // Runs over all keys, not just the ones named in this frame, so carried-over holds are set
    // again too.
    for (size_t k = 0; k < kKeyCount; ++k) in.restoreKey(static_cast<Key>(k), held_[k], down[k]);
    in.extraDrive = DriveInput{drive_[0], drive_[1], drive_[2]};
    // Clicks and quitting, in the order the session did them.
    for (uint32_t i = 0; i < f.eventCount; ++i) {
        // A second pass, so that keys, drive and autodrive are in place before a click or quit
        // acts.
        const ReplayEvent& e = events[i];
        if (e.kind == ReplayEvent::Kind::Quit) {
            engine.quit();
        } else if (e.kind == ReplayEvent::Kind::Click) {
            GameObject* o = objectAtPath(engine, e.path);
            Button* b = o ? o->getComponent<Button>() : nullptr;
            // Only the first mismatch is kept, since later ones may just follow from it; playback
            // itself goes on.
            if ((!b || !b->click()) && astray_.empty())
                astray_ = "frame " + std::to_string(frameNo) + " clicks a button at " + pathText(e.path) +
                          ", but the game has no button there to click";
        }
    }
}

}  // namespace lap
