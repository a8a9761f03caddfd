// Driving the fire truck to a spot along the roads: a route over the drawn road pieces (road_graph.h),
// followed by looking a little way ahead along it; slower before corners and the goal, braking for
// traffic seen ahead, and backing out with the wheel turned the other way when it stops against
// something or the route starts behind it.
//
// The result is a pedal and a wheel position, each -1..1, that the caller turns into presses of whatever
// controls the screen shows. Main thread only (planning reads the drawn shapes, traffic is seen by a ray).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/autopilot/screen.h"
#include "engine/math/math.h"

namespace app::autopilot {

struct DriveCommand {
    float steer = 0;     // -1 full left .. 1 full right
    float throttle = 0;  // -1 brake (or reverse once stopped) .. 1 full ahead
};

class Driver {
  public:
    void reset();
    // This frame's pedal and wheel toward `goal`; `now` is game time in seconds.
    DriveCommand step(const RigSeen& rig, engine::Vector3 goal, double now);

    const std::vector<engine::Vector2>& route() const { return route_; }
    // The speed along the nose measured between the last two steps, m/s.
    float speed() const { return speed_; }

  private:
    void plan(const RigSeen& rig, engine::Vector2 goal);
    float remaining(engine::Vector2 pos) const;  // m along the route from the current leg to its end

    std::vector<engine::Vector2> route_;
    std::size_t leg_ = 1;  // the route point being driven toward
    std::optional<engine::Vector2> goal_;
    std::optional<engine::Vector2> last_pos_;
    double last_time_ = -1;
    float speed_ = 0;
    double slow_since_ = -1;     // game time since which it has hardly moved under throttle
    double reverse_until_ = -1;  // backing out until this game time
    float reverse_steer_ = 0;
    bool turning_round_ = false;
    uint32_t traffic_ =
        0;  // layer mask of the traffic it brakes for  // backing out to face the route, not out of a jam
};

}  // namespace app::autopilot
