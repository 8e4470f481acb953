// Timed sequences: C++20 coroutines that wait in seconds of game time.
//
//   Sequence DisplayLap() { label->enabled = true; co_await wait(2.0f); label->enabled = false; }
//   startSequence(DisplayLap());
//
// A sequence runs at once up to its first wait. Its frame comes from a small
// pool, so starting one every frame does not touch the heap once warm.
#pragma once

#include "platform/core/Ref.h"

#include <coroutine>
#include <cstddef>
#include <exception>

namespace lap {

class Engine;

namespace sequence_pool {
void* allocate(std::size_t size);
void release(void* p, std::size_t size);
}  // namespace sequence_pool

class Sequence {
public:
    struct promise_type {
        Engine* engine = nullptr;
        ObjectRef owner;

        static void* operator new(std::size_t size) { return sequence_pool::allocate(size); }
        static void operator delete(void* p, std::size_t size) { sequence_pool::release(p, size); }

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    // Hands the coroutine over to whoever runs it.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await wait(seconds): resumes in the first frame whose game time has
// reached the time of this frame plus `seconds`.
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

inline Wait wait(float seconds) { return Wait{seconds}; }

}  // namespace lap
