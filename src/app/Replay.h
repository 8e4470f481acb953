// A session kept as everything its game logic took from outside (each frame's
// delta, that frame's input, the start scene and the saved progress it began
// from) and played back to the same trace: the recording's text format, the
// Recorder that writes one and the ReplayPlayer that feeds one back.
//
// The file, one line each, a check line after every 60 frames:
//   lapline-replay 1            the format
//   game 0.1.0                  the game version that made it
//   content 5f0c1e9a3b2d4477    the scenes and templates it ran on
//   scene 7                     the start scene
//   made window                 (or headless; for people reading it)
//   store int PointCount 120    the saved progress it began from, a key a line
//   store float TimerCount 61.5
//   frames
//   0.016667 +Up s-1000         a frame: its delta in seconds ("=" as before), then
//   = -Up c0.3.1 q              what changed: keys, drive, clicks, quitting
//   sum 6c1d09f2                a check of the lines since the last check
//   end 1200                    the number of frames, then a last check line
#pragma once

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lap {

class Store;

inline constexpr int kReplayFormat = 1;

struct ReplayKey {
    std::string key;
    bool isFloat = false;
    int i = 0;
    float f = 0;
};

// One thing a frame's input step did, in the order it came.
struct ReplayEvent {
    enum class Kind : uint8_t { Key, Drive, Autodrive, Click, Quit } kind = Kind::Quit;
    Key key = Key::Escape;
    bool held = false, wentDown = false;  // Key
    char axis = 0;                        // Drive: 't' throttle, 'b' brake, 's' steer
    int value = 0;                        // Drive: thousandths; Autodrive: 0 or 1
    std::vector<uint32_t> path;           // Click: child indices from the scene's roots
};

struct ReplayFrame {
    float delta = 0;
    uint32_t firstEvent = 0, eventCount = 0;  // into Recording::events
};

struct Recording {
    std::string gameVersion;
    std::string content;
    int scene = 0;
    std::string made;
    std::vector<ReplayKey> store;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayEvent> events;
    bool ended = true;  // false: the file stops after a check line, without its end line
};

// Reads a recording; false with "line N: why" in `error` at the first line
// that is not right. A recording of another game version is refused on its
// version line, with a sentence that says so rather than a line number.
bool parseRecording(std::string_view text, std::string_view gameVersion, Recording& out, std::string& error);

// A fingerprint of the scenes and templates under `contentDir`, 16 hex digits.
std::string contentFingerprint(const std::filesystem::path& contentDir);

// The object path a click names ("0.3.1"), resolved in the running scene.
GameObject* objectAtPath(const Engine& engine, const std::vector<uint32_t>& path);

// Writes the recording of the running session. Joins the engine as its last
// system, so its input step sees what every other one did to the input.
class Recorder : public EngineSystem {
public:
    Recorder() = default;
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the file; false with a one-sentence reason when it cannot.
    bool open(const std::filesystem::path& file, std::string& error);
    // The header: versions, start scene and every key of the progress it starts from.
    void begin(Engine& engine, const Store& store, std::string_view content, int scene, bool window);
    void input(Engine& engine) override;
    // The end line; false with a reason when the file could not be written whole.
    bool finish(std::string& error);

    // Drive values are kept in thousandths: the game plays what the file holds.
    static float driveValue(int thousandths) { return static_cast<float>(thousandths) / 1000.0f; }

private:
    void line(const std::string& text);
    void clicked(const Engine& engine, const GameObject& button);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    Engine* engine_ = nullptr;
    std::string events_;  // this frame's clicks (and a quit before them), as text
    std::string text_;
    uint32_t sum_ = 0;
    int sinceCheck_ = 0;
    long long frames_ = 0;
    float lastDelta_ = -1;
    std::array<bool, kKeyCount> held_{};
    int drive_[3] = {0, 0, 0};
    bool autodrive_ = false;
    bool quitNoted_ = false;
    bool failed_ = false;
};

// Feeds a recording into the input step, frame by frame; the run loop asks
// it for each frame's delta and stops when it is done.
class ReplayPlayer : public EngineSystem {
public:
    explicit ReplayPlayer(const Recording& recording) : rec_(recording) {}
    bool done() const { return next_ >= rec_.frames.size(); }
    float delta() const { return done() ? 0.0f : rec_.frames[next_].delta; }
    size_t framesPlayed() const { return next_; }
    void input(Engine& engine) override;
    // Empty while the game did what the recording says; else the first place it did not.
    const std::string& wentAstray() const { return astray_; }

private:
    const Recording& rec_;
    size_t next_ = 0;
    std::array<bool, kKeyCount> held_{};
    float drive_[3] = {0, 0, 0};
    std::string astray_;
};

}  // namespace lap
