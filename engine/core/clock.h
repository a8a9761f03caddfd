// Clocks: where real time comes from. The virtual clock is stepped by code (tests, headless play: fully
// deterministic and as fast as the machine goes); the wall clock reads the machine's steady clock (the
// window). Game code never reads either: it reads Time (engine.h).
#pragma once

#include <chrono>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed origin; never decreases.
    virtual double now() const = 0;
};

class VirtualClock final : public Clock {
  public:
    double now() const override { return now_; }
    // Moves time forward by `seconds` (negative values are ignored).
    void advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }

  private:
    double now_ = 0;
};

class WallClock final : public Clock {
  public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }

  private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace engine
