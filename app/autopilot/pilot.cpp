#include "app/autopilot/pilot.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/world_view.h"

namespace app::autopilot {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kClearance = 10;    // m above the highest thing drawn under the way
constexpr float kLowest = 20;       // m: never cruise lower
constexpr float kHighest = 42;      // m: the lift fades higher up
constexpr float kCruiseSpeed = 12;  // m/s
constexpr float kOverhead = 3;      // m: close enough to come down
constexpr float kFaceAngle = 12;    // degrees: facing the goal well enough to fly at it

}  // namespace

void Pilot::reset() {
    goal_.reset();
    cruise_ = 0;
    last_pos_.reset();
    last_time_ = -1;
    last_yaw_ = 0;
    velocity_ = {};
    climb_accel_ = 0;
    yaw_rate_ = 0;
    measured_ = false;
    descending_ = false;
}

int Pilot::lift_for(float height, float want_height, float max_climb) const {
    // The climb rate wanted for the height, and the acceleration wanted for that rate.
    const float want_rate = engine::mathf::clamp(0.6f * (want_height - height), -max_climb, max_climb);
    const float want_accel = engine::mathf::clamp(1.5f * (want_rate - velocity_.y), -3.0f, 3.0f);
    if (climb_accel_ < want_accel - 0.3f) return 1;
    if (climb_accel_ > want_accel + 0.3f) return -1;
    return 0;
}

int Pilot::yaw_for(float error) const {
    // A turn rate wanted for the heading error; the buttons steer the rate, so the turn eases out on aim.
    const float want_rate = engine::mathf::clamp(1.2f * error, -30.0f, 30.0f);
    if (yaw_rate_ < want_rate - 4) return 1;
    if (yaw_rate_ > want_rate + 4) return -1;
    return 0;
}

void Pilot::watch(const RigSeen& rig, double now) {
    const float yaw = heading_of({rig.forward.x, rig.forward.z});
    if (!last_pos_) {
        last_pos_ = rig.position;
        last_yaw_ = yaw;
        last_time_ = now;
        return;
    }
    // Measured over a tenth of a second: frames and physics steps do not fall together.
    const double dt = now - last_time_;
    if (dt < 0.1) return;
    const float f = static_cast<float>(dt);
    const Vector3 v = (rig.position - *last_pos_) * (1 / f);
    if (measured_) climb_accel_ += ((v.y - velocity_.y) / f - climb_accel_) * 0.6f;
    yaw_rate_ = engine::mathf::delta_angle(last_yaw_, yaw) / f;
    velocity_ = v;
    measured_ = true;
    last_pos_ = rig.position;
    last_yaw_ = yaw;
    last_time_ = now;
}

FlyCommand Pilot::step(const RigSeen& rig, Vector3 goal, double now) {
    if (!goal_ || Vector3::distance(*goal_, goal) > 1.0f) {
        reset();
        goal_ = goal;
        // High enough over everything drawn between here and there.
        const Vector2 a = ground(rig.position), b = ground(goal);
        float top = std::max(rig.position.y, goal.y);
        for (const DrawnShape& d : drawn_shapes(rig.object.get())) {
            const Vector2 c = d.ground_center(), ab = b - a;
            const float len2 = ab.sqr_magnitude();
            const float t = len2 > 1e-6f ? engine::mathf::clamp01(Vector2::dot(c - a, ab) / len2) : 0;
            const Vector2 size = d.footprint_size();
            if (Vector2::distance(a + ab * t, c) <= 0.5f * std::max(size.x, size.y) + 8)
                top = std::max(top, d.top);
        }
        cruise_ = engine::mathf::clamp(top + kClearance, kLowest, kHighest);
    }
    watch(rig, now);

    FlyCommand cmd;
    const Vector2 pos = ground(rig.position), to = ground(goal) - pos;
    const float dist = to.magnitude();
    const Vector2 flat_v{velocity_.x, velocity_.z};
    const Vector2 nose = Vector2{rig.forward.x, rig.forward.z}.normalized();
    const float err = engine::mathf::delta_angle(heading_of(nose), heading_of(to));
    const bool airborne = rig.position.y > 1.5f || velocity_.y > 0.5f;

    // Over the spot (and until it has drifted well off it): down, slower near it; drift is braked away with
    // the tilt.
    if (dist <= kOverhead && flat_v.magnitude() < 2) descending_ = true;
    if (dist > 2 * kOverhead) descending_ = false;
    if (descending_) {
        const float above = rig.position.y - goal.y;
        cmd.lift = lift_for(rig.position.y, goal.y - 1, above > 6 ? 3.0f : 1.0f);
        if (airborne && Vector2::dot(flat_v, nose) > 0.5f) cmd.pitch = -1;
        return cmd;
    }
    // Up to the cruising height first, turning only once clear of the ground; then across. Close to the spot
    // after a descent it keeps its height while it moves back over it.
    const float hold = dist < 15 && rig.position.y < cruise_ ? std::max(rig.position.y, goal.y + 5) : cruise_;
    const bool high = rig.position.y >= hold - 4;
    cmd.lift = lift_for(rig.position.y, hold, 4.0f);
    if (!airborne || rig.position.y < 3) return cmd;
    cmd.yaw = yaw_for(err);
    if (!high) return cmd;
    const float along = Vector2::dot(flat_v, dist > 1e-3f ? to * (1 / dist) : Vector2{});
    const float want = std::min(kCruiseSpeed, std::sqrt(2 * 2.0f * std::max(0.0f, dist - kOverhead)));
    if (std::fabs(err) <= kFaceAngle && along < want - 0.5f) {
        cmd.pitch = 1;
    } else if (along > want + 1.0f || (std::fabs(err) > 45 && flat_v.magnitude() > 2)) {
        cmd.pitch = -1;
    }
    return cmd;
}

}  // namespace app::autopilot
