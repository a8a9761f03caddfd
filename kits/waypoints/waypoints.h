// The waypoints kit: a follower that drives its object around a closed loop of waypoints, as the traffic
// cars do. Game code only writes its speed; the route is scene data.
//
// Motion: every frame the object moves `speed` x game frame time units along the route, straight from
// point to point; reaching a point, the rest of that frame's distance goes on toward the next one, and
// after the last point the route starts again at the first (at most one whole loop a frame). While moving it
// turns its forward axis toward the direction of travel by at most `turn_rate` degrees per second (0 or less:
// it faces the way at once).
//
// Ownership: the follower owns nothing; it holds the waypoints as Refs (scene data). An absent waypoint is
// skipped; with an empty route or no live waypoint the follower stays where it is. Either problem writes
// one console warning per follower, never more.
//
// What this module must not do: include game code, move anything but its own object, or read real time.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace kits::waypoints {

class WaypointFollower : public engine::Component {
  public:
    // The loop of points, in order; entries may be empty or destroyed (they are skipped).
    engine::Array<engine::Ref<engine::Transform>> waypoints;
    // Units per second of game time along the route. 0 stops the follower; negative or NaN counts as 0.
    float speed = 5;
    // Degrees per second of turning toward the travel direction; 0 or less turns at once.
    float turn_rate = 360;

    // Moves and turns the object (game time).
    void on_frame() override;

    // Index of the waypoint the follower is heading for: 0..waypoints.size()-1, or 0 for an empty route.
    int target_index() const { return target_; }
    // Heads for waypoint `index` from now on; an index outside the route is refused (false, no warning).
    bool set_target_index(int index);
    // How many times the follower has passed the last waypoint and started the loop again.
    int laps() const { return laps_; }

  private:
    // The next live waypoint at or after target_ (wrapping), or nullptr when none is live.
    engine::Transform* live_target();
    void warn_once(const char* problem);
    int target_ = 0;
    int laps_ = 0;
    bool warned_ = false;
};

}  // namespace kits::waypoints
