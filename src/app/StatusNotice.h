// The line across the top of the screen that tells the player what the game
// cannot do for them right now: progress that is not being saved (for as long
// as it lasts), or a scene that could not be loaded (for a few seconds).
#pragma once

#include "platform/core/Engine.h"

#include <string>

namespace lap {

class Store;
class UiSystem;

class StatusNotice : public EngineSystem {
public:
    StatusNotice(const Store& store, UiSystem& ui) : store_(store), ui_(ui) {}
    // Shows `line` for kFlashSeconds of run time, above the store's notice.
    void flash(std::string line);
    // Input step: the UI draws whatever is set here in this frame.
    void input(Engine& engine) override;

    static constexpr double kFlashSeconds = 6.0;

private:
    const Store& store_;
    UiSystem& ui_;
    std::string flash_;
    double flashLeft_ = 0;
};

}  // namespace lap
