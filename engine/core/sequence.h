// Sequences: the game's timed routines, written as C++20 coroutines of one type.
//
// A Sequence is a move-only owner of its coroutine frame. It starts lazily: nothing runs until it is
// started on a host component (Component::start_sequence), where it runs synchronously up to its first
// wait, or awaited by another sequence (`co_await Other()`), where it runs to its end inside the caller,
// on the caller's host. Waits (game seconds, real seconds, next frame, end of frame, next physics step,
// a condition tested once per frame) only make sense inside a started sequence.
//
// A sequence ends when its body returns, when it throws (one console error line; an exception in an
// awaited sequence passes to the awaiting one), when it is stopped, when its host's object is switched
// off or destroyed, or when its scene unloads. Ending destroys the frame at its suspension point, so
// locals are cleaned up by RAII. The scheduler that resumes sequences lives in the engine (engine.h).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct Task;
}

class Sequence {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the awaiting sequence, if any
        detail::Task* task = nullptr;          // the started sequence this frame runs under
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { destroy(); }

    // True for a default-constructed (empty) sequence.
    bool empty() const { return !h_; }
    // True once the body has returned or thrown.
    bool done() const { return !h_ || h_.done(); }

    // Awaiting a sequence runs it to its end on the caller's host, then rethrows its failure, if any.
    struct Awaiter {
        handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() const& noexcept { return {h_}; }
    Awaiter operator co_await() const&& noexcept { return {h_}; }

    // Hands the frame over (the scheduler owns started sequences).
    handle release() { return std::exchange(h_, {}); }

  private:
    explicit Sequence(handle h) : h_(h) {}
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    handle h_;
};

// --- Waits. Each is awaited inside a started sequence: `co_await wait_seconds(1);` ---------------------

// What a suspended sequence is waiting for.
enum class WaitKind : uint8_t { NextFrame, GameSeconds, RealSeconds, EndOfFrame, PhysicsStep, Until };

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;               // for the two timed kinds
    std::function<bool()> condition;  // for Until: resumes when it returns true
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::handle h);
    void await_resume() const noexcept {}
};

// Resumes on the first frame at least `seconds` of game time (scaled by the time scale) later.
inline WaitAwaiter wait_seconds(double seconds) {
    return {WaitKind::GameSeconds, seconds, {}};
}
// Resumes on the first frame at least `seconds` of real time later, whatever the time scale.
inline WaitAwaiter wait_real_seconds(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
// Resumes in the next frame's sequence phase.
inline WaitAwaiter next_frame() {
    return {WaitKind::NextFrame, 0, {}};
}
// Resumes after this frame's drawing (or the next frame's, when already past it).
inline WaitAwaiter end_of_frame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
// Resumes right after the next physics step.
inline WaitAwaiter next_physics_step() {
    return {WaitKind::PhysicsStep, 0, {}};
}
// Tests `condition` once per frame, from the next frame on, and resumes when it holds.
inline WaitAwaiter wait_until(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}
// Resumes when `condition` stops holding (tested once per frame, from the next frame on).
inline WaitAwaiter wait_while(std::function<bool()> condition) {
    return {WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}

// Names a started sequence for stopping it later; empty when the start was refused.
struct SequenceHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

}  // namespace engine
