// The store is the main loop's alone: a watch called on another thread only
// asks, and waits a little for the main loop to do it, so a commit is never
// made from two threads at once. Waiting is bounded: the system's thread may
// hold a lock that the main loop needs to get to its next poll (Android's
// activity lock around presenting), and the main loop commits there anyway.
#include "platform/render/BackgroundSave.h"

#include "platform/store/Store.h"

#include <SDL.h>

#include <chrono>

namespace lap {

BackgroundSave::BackgroundSave(Store& store) : store_(store), main_(std::this_thread::get_id()) {
    SDL_AddEventWatch(&BackgroundSave::watch, this);
}

BackgroundSave::~BackgroundSave() { SDL_DelEventWatch(&BackgroundSave::watch, this); }

int SDLCALL BackgroundSave::watch(void* self, SDL_Event* event) {
    const Uint32 type = event->type;
    if (type != SDL_APP_WILLENTERBACKGROUND && type != SDL_APP_DIDENTERBACKGROUND && type != SDL_APP_TERMINATING)
        return 0;
    auto* s = static_cast<BackgroundSave*>(self);
    std::unique_lock<std::mutex> lock(s->mutex_);
    if (std::this_thread::get_id() == s->main_) {
        s->commitNow();
        return 0;
    }
    s->asked_ = true;
    const int before = s->commits_;
    s->committed_.wait_for(lock, std::chrono::milliseconds(kWaitMilliseconds), [&] { return s->commits_ != before; });
    return 0;
}

void BackgroundSave::commitIfAsked() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (asked_) commitNow();
}

void BackgroundSave::commitNow() {
    store_.commit();
    asked_ = false;
    ++commits_;
    committed_.notify_all();
}

int BackgroundSave::commits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return commits_;
}

}  // namespace lap
