// Respawn: position and Euler rotation copied from the respawn point; the
// car's velocity and everything else about it stay as they are. The trace
// tells each one, with the x the car was put back at.
#include "car/RestartPosition.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <cstdio>

namespace lap {

namespace {
constexpr float kLockout = 1.0f;  // seconds of game time, ends strictly above
}

void RestartPosition::start() {
    valueRepos = 0;
    if (rePosButton) rePosButton->setActive(false);
}

void RestartPosition::update() {
    // Two separate tests: the frame in which the lockout ends also clears the
    // timer, so a respawn served in that frame gets a full lockout of its own.
    if (once) {
        timmer += engine().deltaTime();
        if (timmer > kLockout) once = false;
    }
    if (!once) timmer = 0;

    if (engine().input().keyDown(Key::R) && !once && rePos) {
        respawn();
        once = true;
    }
    if (rePosButton) rePosButton->setActive(valueRepos > 0);
}

void RestartPosition::ReSpwanPlayer() {
    if (!once && rePos) {
        respawn();
        once = true;
    }
}

void RestartPosition::respawn() {
    if (!playerSpwan) return;
    Transform& car = playerSpwan->transform();
    const Transform& point = rePos->transform();
    car.setPosition(point.position());
    car.setEulerAngles(point.eulerAngles());
    traceRespawn(*playerSpwan, "key");
}

void traceRespawn(const GameObject& car, const char* how) {
    Engine& e = car.engine();
    if (!e.tracing()) return;
    char where[32];
    std::snprintf(where, sizeof where, " %.1f", static_cast<double>(car.transform().position().x));
    e.trace("respawn " + car.name + " " + how + where);
}

}  // namespace lap
