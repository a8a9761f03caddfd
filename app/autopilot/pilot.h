// Flying the helicopter to a spot: lift off to a height clear of what is drawn on the way, turn to face
// the spot, fly across, slow down over it and come down onto it.
//
// The helicopter is worked with six hold buttons: lift up and down change the engine's force a little on
// every physics step, so the pilot steers the climb by the acceleration it sees (a press changes it, not
// the height, at once); forward pushes it along its nose, back tilts it back to brake, left and right turn
// it. Everything is judged from the rig's pose over time. Main thread only (it reads the drawn shapes).
#pragma once

#include <optional>

#include "app/autopilot/screen.h"
#include "engine/math/math.h"

namespace app::autopilot {

// Each -1, 0 or +1: which of the button pair to hold (lift: +1 up; pitch: +1 forward; yaw: +1 right).
struct FlyCommand {
    int lift = 0;
    int pitch = 0;
    int yaw = 0;
};

class Pilot {
  public:
    void reset();
    // This frame's buttons toward `goal`; `now` is game time in seconds.
    FlyCommand step(const RigSeen& rig, engine::Vector3 goal, double now);
    // The height it cruises at for the current goal, m (0 before the first step).
    float cruise_height() const { return cruise_; }

  private:
    // Which lift button steers the climb toward `want_height` (m) at no more than `max_climb` m/s.
    int lift_for(float height, float want_height, float max_climb) const;
    // Which turn button steers the heading error (degrees) away.
    int yaw_for(float error) const;
    // Velocity, climb acceleration and turn rate, measured over a tenth of a second.
    void watch(const RigSeen& rig, double now);

    std::optional<engine::Vector3> goal_;
    float cruise_ = 0;
    std::optional<engine::Vector3> last_pos_;
    float last_yaw_ = 0;
    double last_time_ = -1;
    bool measured_ = false;
    engine::Vector3 velocity_;  // m/s
    float climb_accel_ = 0;     // m/s^2
    float yaw_rate_ = 0;        // degrees per second, + to the right
    bool descending_ = false;   // over the spot and coming down
};

}  // namespace app::autopilot
