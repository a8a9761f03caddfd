// Real-time timers for the simulated platform services (advertising, consent). A service owns one queue,
// adds a timer per pending answer and calls fire_due() from its late_frame; a timer's callback is expected
// to post what it delivers to the engine's main-thread queue, so game code never runs inside late_frame.
//
// Ownership: the queue belongs to its service and holds the callbacks until they fire; destroying it drops
// every timer still pending, undelivered. It never touches the engine beyond reading its real time.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/timers.h"

namespace kits::timers {

// Posts `callback` to the current engine's main-thread queue; does nothing without an engine.
void post(std::function<void()> callback);
// A delay in real seconds made safe to schedule: negative or NaN reads as 0, +infinity stays (never due).
double clean_delay(double seconds);
// The current engine's real time in seconds; 0 without an engine.
double real_now();

class TimerQueue {
  public:
    // Adds a timer due `delay` real seconds from now (as clean_delay reads it).
    void add(double delay, std::function<void()> fire);
    // Runs the timers that came due, earliest first (ties in the order they were added). Timers they add
    // wait for a later call, even with a zero delay.
    void fire_due();
    // Timers not yet due.
    std::size_t size() const { return timers_.size(); }

  private:
    engine::TimerList<std::function<void()>> timers_;  // on the engine's real time
};

}  // namespace kits::timers
