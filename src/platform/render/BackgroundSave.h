// Commits the progress store when the app goes to the background (or is
// ended), whichever way the platform says so. On a phone SDL reports it from
// the system's own thread and then blocks the main loop in its next event
// poll, before the game sees the event: an event watch hears it at once, and
// the main loop commits at its next safe point (before it polls again).
#pragma once

#include <SDL_events.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace lap {

class Store;

class BackgroundSave {
public:
    // Watches SDL's events from now on; the store must outlive this.
    explicit BackgroundSave(Store& store);
    ~BackgroundSave();
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    // On the main thread, before each poll of SDL's events: commits when the
    // watch asked for it since.
    void commitIfAsked();
    // Commits made because the app went to the background.
    int commits() const;
    Store& store() const { return store_; }

    // How long the system's thread waits for the main loop to commit.
    static constexpr int kWaitMilliseconds = 500;

private:
    static int SDLCALL watch(void* self, SDL_Event* event);
    void commitNow();  // main thread, with mutex_ held

    Store& store_;
    const std::thread::id main_;
    mutable std::mutex mutex_;
    std::condition_variable committed_;
    bool asked_ = false;
    int commits_ = 0;
};

}  // namespace lap
