// Walking the firefighter to a spot: a plan round the drawn solid things (nav_grid.h), followed corner to
// corner with the stick; when he stops moving while the stick is pushed, the spot ahead is taken as
// blocked and the way planned again. A spot on another floor (more than a metre above or below his feet)
// is reached by a drawn ramp whose ends lie on the two floors: a plan to just before its end on his floor,
// then straight along it to just past its other end, then on from there.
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
    // The legs of a walk: straight to the goal on this floor, or by a ramp to another floor.
    enum class Leg { Direct, ToRamp, OnRamp };

    void plan(const RigSeen& rig, engine::Vector2 goal);
    // Picks the leg for the goal from where he stands (a ramp when the goal is on another floor and one
    // is seen) and plans it.
    void choose_leg(const RigSeen& rig, engine::Vector3 goal);
    // Where the current leg ends on the ground plane.
    engine::Vector2 leg_end(engine::Vector2 goal) const;

    std::vector<engine::Vector2> path_;
    std::size_t next_ = 0;
    std::optional<engine::Vector2> goal_;
    std::vector<engine::Vector2> blocked_;  // spots found blocked on the way to this goal
    engine::Vector2 check_pos_;
    double check_time_ = -1;
    engine::Vector2 heading_;  // the direction walked last frame
    int plans_ = 0;
    float goal_height_ = 0;
    Leg leg_ = Leg::Direct;
    engine::Vector2 ramp_entry_, ramp_exit_;  // just before the ramp on his floor, just past its other end
};

}  // namespace app::autopilot
