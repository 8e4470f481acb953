// Picks the one notice line of the frame; the UI keeps it until it changes, so
// a steady notice costs a comparison a frame and no allocation.
#include "app/StatusNotice.h"

#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

namespace lap {

void StatusNotice::flash(std::string line) {
    flash_ = std::move(line);
    flashLeft_ = kFlashSeconds;
}

void StatusNotice::input(Engine& engine) {
    if (flashLeft_ > 0) flashLeft_ -= engine.time().unscaledDeltaTime;
    const std::string& line = flashLeft_ > 0 ? flash_ : store_.notice();
    if (ui_.notice() != line) ui_.setNotice(line);
}

}  // namespace lap
