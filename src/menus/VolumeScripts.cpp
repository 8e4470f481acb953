// The sound switch and its lockout. The lockout runs on game time, so it does
// not run out while the game is paused.
#include "menus/VolumeScripts.h"

#include "platform/core/Engine.h"

namespace lap {

int VolumeScripts::volumePoint;

namespace {
constexpr Color kOff{1, 0, 0, 1};
constexpr Color kOn{0, 1, 0, 1};
}  // namespace

void VolumeScripts::VolumeChange() {
    if (once) return;
    once = true;
    vol = !vol;
}

void VolumeScripts::update() {
    volumePoint = vol ? 1 : 0;
    Color colour;
    if (volumePoint == 1) {
        if (volText) volText->setText(" O F F");
        colour = kOff;
    } else {
        if (volText) volText->setText(" O N");
        colour = kOn;
    }
    if (clrfill) clrfill->color = colour;
    if (once) {
        timmer += engine().deltaTime();
        if (timmer > 1) once = false;
    }
    if (!once) timmer = 0;
}

}  // namespace lap
