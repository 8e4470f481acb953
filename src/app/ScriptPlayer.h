// Feeds a headless script into the engine's input step: keys, held keys,
// button presses, the computer driver switch and quitting.
#pragma once

#include "app/Script.h"
#include "platform/core/Engine.h"

#include <vector>

namespace lap {

class ScriptPlayer : public EngineSystem {
public:
    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
    void input(Engine& engine) override;
    bool finished() const { return next_ >= commands_.size() && holds_.empty(); }

private:
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    double clock_ = 0;  // run time: the sum of frame deltas, so it goes on during a pause
    struct Held {
        Key key;
        double until;  // < 0: released in the next frame
    };
    std::vector<Held> holds_;
};

// The first active object of that name with a button; clicks it. False when none.
bool pressButton(Engine& engine, std::string_view objectName);

}  // namespace lap
