// Polls SDL once a frame. A phone may end an app in the background without
// another word, so the store commits on the way there.
#include "platform/render/WindowEvents.h"

#include "platform/input/SdlInput.h"
#include "platform/render/Window.h"
#include "platform/store/Store.h"

#include <SDL.h>

namespace lap {

void WindowEvents::input(Engine& engine) {
    input_.beginFrame();
    SDL_Event e;
    const float ppp = window_.pixelsPerPoint();
    const int w = window_.pixelWidth(), h = window_.pixelHeight();
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_TERMINATING) engine.store().commit();
        if (replaying_) {
            if (e.type == SDL_QUIT) engine.quit();
            continue;
        }
        input_.handle(e, engine.input(), ppp, w, h);
    }
    if (replaying_) return;
    input_.endFrame(engine.input());
    if (input_.quitRequested()) engine.quit();
}

}  // namespace lap
