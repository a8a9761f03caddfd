// The in-house timed-routine steps and the wait loop that drains the analytics queue.
//
// A step holds one action and knows how to perform it as a sequence; the wait loop repeats one delay step
// on a component until its condition holds. Sequences belong to the component they run on: switching its
// object off or destroying it ends them. Main thread only.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace KestKit {

// One step of a routine: performs `action` in its own way.
class CoroutineSequence {
  public:
    explicit CoroutineSequence(std::function<void()> action_) : action(std::move(action_)) {}
    virtual ~CoroutineSequence() = default;
    // The step as a sequence; the step must outlive it.
    virtual engine::Sequence Behaviour() = 0;

    std::function<void()> action;
};

// Waits `seconds`, then runs the action once.
class CoroutineDelay : public CoroutineSequence {
  public:
    CoroutineDelay(std::function<void()> action_, float seconds_, bool realTime_)
        : CoroutineSequence(std::move(action_)), seconds(seconds_), realTime(realTime_) {}
    // One wait of `seconds` (real time when `realTime`, game time otherwise), then the action.
    engine::Sequence Behaviour() override;

    float seconds;  // wait length, seconds
    bool realTime;  // true: unscaled real time; false: game time
};

struct CoroutineStatic {
    // Starts on `Obj` a loop that, while `condition` does not hold, waits `seconds` (real time when
    // `realTime`) and runs `action`; the condition is tested before every wait, so an action never runs
    // once it holds. With `seconds` exactly 0 the actions run back to back in the starting frame, so the
    // action must make the condition true. Returns the handle of the started sequence (empty when `Obj`'s
    // object is not active). A failing action or condition ends the loop with one console error line.
    static engine::SequenceHandle WaitLoop(engine::Component& Obj, std::function<void()> action,
                                           std::function<bool()> condition, float seconds, bool realTime);
};

}  // namespace KestKit
