// The frame most tests step by, and running frames until something holds.
#pragma once

#include "engine/core/engine.h"

namespace testing_support {

// A 60 frames-a-second frame, in seconds.
inline constexpr double kFrame = 1.0 / 60.0;

// Steps `e` by frames of `dt` until done() holds (checked before each frame) or `seconds` of real time
// have passed; returns whether it held.
template <class F>
bool run_until(engine::Engine& e, F&& done, double seconds, double dt = kFrame) {
    const double end = e.real_time() + seconds;
    while (!done() && e.real_time() < end) e.step(dt);
    return done();
}

}  // namespace testing_support
