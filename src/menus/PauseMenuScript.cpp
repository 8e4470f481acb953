// Pausing and resuming. The buttons only set the state; the per-frame step
// applies it, so the last press before a frame decides that frame.
#include "menus/PauseMenuScript.h"

#include "platform/core/Engine.h"

namespace lap {

void PauseMenuScript::start() {
    if (pausePanel) pausePanel->setActive(false);
    if (cam2) cam2->setActive(false);
    if (cam1) cam1->setActive(true);
}

void PauseMenuScript::update() {
    // Escape and the phone's back button do what the pause and resume buttons do.
    if (engine().input().keyDown(Key::Escape)) paused = !paused;
    if (paused) {
        if (cam1) cam1->setActive(false);
        if (cam2) cam2->setActive(true);
        if (pausePanel) pausePanel->setActive(true);
        engine().setTimeScale(0);
    } else {
        engine().setTimeScale(1);
        if (pausePanel) pausePanel->setActive(false);
        // One per playing frame, none stopped: those waiting when a pause began
        // bring the race camera back in the first frames after the resume.
        startSequence(CamAct());
    }
}

void PauseMenuScript::PauseOn() { paused = true; }

void PauseMenuScript::Resume() { paused = false; }

Sequence PauseMenuScript::CamAct() {
    co_await wait(1.0f);
    if (cam2) cam2->setActive(false);
    if (cam1) cam1->setActive(true);
}

}  // namespace lap
