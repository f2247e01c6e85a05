#pragma once
// Routines: C++20 coroutines that wait for frames, seconds or operations and resume on the
// main thread. A routine belongs to a component and ends when its object is deactivated or
// destroyed.
//
//   Routine Blink() { co_await Seconds{0.5f}; ...; co_await NextFrame{}; }
//   StartCoroutine(Blink());
//
// GCC 12 destroys some temporaries of a co_await expression twice: a lambda turned into a
// std::function argument there, for one, frees its captures twice. Bind such arguments to a
// named local first (`auto ready = [..]{..}; co_await Until(ready);`).
#include <coroutine>
#include <functional>
#include <memory>

namespace cb {

// Something that finishes later: a scene load, a resource load. Shared between the one who
// finishes it and whoever waits for it.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    bool allowSceneActivation = true;
    void Finish() {
        isDone = true;
        progress = 1;
    }
};
using AsyncOp = std::shared_ptr<AsyncOperation>;

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Realtime, Until, Operation, Child };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // game or real time at which Seconds/Realtime end
    std::function<bool()> predicate;  // Until
    AsyncOp op;                       // Operation
    std::shared_ptr<bool> childDone;  // Child
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it as a child of the same owner and resumes when it ends.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        h.promise().wait = {WaitKind::NextFrame};
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        h.promise().wait = {WaitKind::EndOfFrame};
    }
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled by the time scale).
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Seconds of real time, unaffected by the time scale.
struct Realtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        h.promise().wait = {WaitKind::Until, 0, predicate};
    }
    void await_resume() const noexcept {}
};

inline auto operator co_await(const AsyncOp& op) {
    struct Awaiter {
        AsyncOp op;
        bool await_ready() const noexcept { return !op || op->isDone; }
        void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
            h.promise().wait = {WaitKind::Operation, 0, nullptr, op};
        }
        void await_resume() const noexcept {}
    };
    return Awaiter{op};
}

// Identifies a running routine so it can be stopped.
struct RoutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace cb
