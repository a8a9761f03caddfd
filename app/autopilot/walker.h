// Walking the firefighter to a spot: a plan round the drawn solid things (nav_grid.h), followed corner to
// corner with the stick; when he stops moving while the stick is pushed, the spot ahead is taken as
// blocked and the way planned again.
//
// It decides only from what it is given each frame (the rig as seen, the goal) and what it sees of the
// world when it plans. Main thread only (planning reads the drawn shapes).
#pragma once

#include <optional>
#include <vector>

#include "app/autopilot/screen.h"
#include "engine/math/math.h"

namespace app::autopilot {

class Walker {
  public:
    // Forgets the plan (a new scene, or someone else has the stick).
    void reset();
    // The stick offset for this frame (x right, y forward on the stick, each -1..1) to walk toward
    // `goal`; `now` is game time in seconds.
    engine::Vector2 step(const RigSeen& rig, engine::Vector3 goal, double now);

    // The plan's corners, start first (empty before the first plan).
    const std::vector<engine::Vector2>& path() const { return path_; }
    int plans() const { return plans_; }

  private:
    void plan(const RigSeen& rig, engine::Vector2 goal);

    std::vector<engine::Vector2> path_;
    std::size_t next_ = 0;
    std::optional<engine::Vector2> goal_;
    std::vector<engine::Vector2> blocked_;  // spots found blocked on the way to this goal
    engine::Vector2 check_pos_;
    double check_time_ = -1;
    engine::Vector2 heading_;  // the direction walked last frame
    int plans_ = 0;
};

}  // namespace app::autopilot
