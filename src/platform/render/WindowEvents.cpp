// Polls SDL once a frame. A phone may end an app in the background without
// another word, so the store commits on the way there (BackgroundSave).
#include "platform/render/WindowEvents.h"

#include "platform/core/GameObject.h"
#include "platform/input/SdlInput.h"
#include "platform/render/BackgroundSave.h"
#include "platform/render/Window.h"
#include "platform/store/Store.h"

#include <SDL.h>

namespace lap {

void WindowEvents::input(Engine& engine) {
    if (!saver_ || &saver_->store() != &engine.store()) saver_ = std::make_unique<BackgroundSave>(engine.store());
    saver_->commitIfAsked();
    input_.beginFrame();
    SDL_Event e;
    const float ppp = window_.pixelsPerPoint();
    const int w = window_.pixelWidth(), h = window_.pixelHeight();
    while (SDL_PollEvent(&e)) {
        saver_->commitIfAsked();
        if (replaying_) {
            if (e.type == SDL_QUIT) engine.quit();
            continue;
        }
        input_.handle(e, engine.input(), ppp, w, h);
    }
    if (replaying_) return;
    // Tilt steers when chosen, from where the phone was held as the race began
    // (a new car for the player: a race starting or started again).
    const GameObject* player = engine.findWithTag("Player");
    const bool recentre = player != player_ || engine.sceneIndex() != scene_;
    player_ = player;
    scene_ = engine.sceneIndex();
    engine.input().tiltSteering = input_.setTiltSteering(engine.store().getInt(TiltSteering::kStoreKey) == 1, recentre);
    input_.setRumble(engine.store().getInt(kRumbleOffKey) != 1);
    input_.endFrame(engine.input());
    if (input_.quitRequested()) engine.quit();
}

}  // namespace lap
