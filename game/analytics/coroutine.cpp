/*
 * Repeats an action on a component until a condition holds. WaitLoop hands its arguments to
 * wait_loop, which awaits one CoroutineDelay step again and again, each round testing the
 * condition, waiting and then acting.
 */
#include "game/analytics/coroutine.h"

#include <utility>

namespace KestKit {

namespace {

// Coroutine parameters are copied into the frame, so the loop owns its callbacks and its one step.
engine::Sequence wait_loop(std::function<void()> action, std::function<bool()> condition, float seconds,
                           bool realTime) {
    CoroutineDelay step(std::move(action), seconds, realTime);
    while (!condition()) {
        if (seconds == 0) {
            // Nothing is awaited on this path, so the loop gives the frame back only when the
            // condition holds.
            step.action();
            continue;
        }
        co_await step.Behaviour();
    }
}

}  // namespace

engine::Sequence CoroutineDelay::Behaviour() {
    if (realTime)
        co_await engine::wait_real_seconds(seconds);
    else
        co_await engine::wait_seconds(seconds);
    // Calling an empty std::function throws, so a step without an action only waits.
    if (action) action();
}

engine::SequenceHandle CoroutineStatic::WaitLoop(engine::Component& Obj, std::function<void()> action,
                                                 std::function<bool()> condition, float seconds,
                                                 bool realTime) {
    return Obj.start_sequence(wait_loop(std::move(action), std::move(condition), seconds, realTime));
}

}  // namespace KestKit
