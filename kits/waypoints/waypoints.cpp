// The waypoint follower: distance-budget stepping, so the speed along the route stays exact across the
// corners whatever the frame rate.
#include "kits/waypoints/waypoints.h"

#include <cmath>
#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace kits::waypoints {

bool WaypointFollower::set_target_index(int index) {
    if (index < 0 || index >= waypoints.size()) return false;
    // Jumping to a waypoint leaves laps_ alone, even when it goes backward.
    target_ = index;
    return true;
}

void WaypointFollower::warn_once(const char* problem) {
    // One flag covers every problem, so the first one reported silences the others.
    if (warned_) return;
    warned_ = true;
    engine::console::warning("waypoint follower on \"" + object().name() + "\" " + problem);
}

engine::Transform* WaypointFollower::live_target() {
    const int n = waypoints.size();
    for (int k = 0; k < n; ++k) {
        const int index = (target_ + k) % n;
        if (engine::Transform* t = waypoints[index].get()) {
            if (k > 0) {
                warn_once("skips an empty or destroyed waypoint");
                // A smaller index means the search wrapped: with five points, target 3 and points
                // 3 and 4 gone, it lands on 0 and counts the lap.
                if (index < target_) ++laps_;
                target_ = index;
            }
            return t;
        }
    }
    return nullptr;
}

void WaypointFollower::on_frame() {
    if (!(speed > 0)) return;  // also NaN
    const int n = waypoints.size();
    if (n == 0) {
        warn_once("has no waypoints");
        return;
    }
    if (target_ >= n) target_ = 0;  // the route was shortened
    double budget = static_cast<double>(speed) * engine::Time::delta();
    // Ends frames in which no game time passes.
    if (!(budget > 0)) return;

    engine::Transform& self = transform();
    engine::Vector3 pos = self.position();
    engine::Vector3 heading;
    // One loop a frame at most: a route whose points all coincide must not spin here forever.
    for (int hops = 0; budget > 0 && hops <= n; ++hops) {
        engine::Transform* goal = live_target();
        if (!goal) {
            warn_once("has no live waypoint");
            break;
        }
        const engine::Vector3 to = goal->position() - pos;
        const double d = to.magnitude();
        // With 5 units left and the point 3 away, the object lands on it and spends the other 2 on
        // the next leg. Here d exceeds a positive budget, so the division is sound.
        if (d > budget) {
            pos += to * static_cast<float>(budget / d);
            heading = to;
            break;
        }
        pos = goal->position();
        budget -= d;
        // A point the object already stands on gives no direction, so the last real leg's heading
        // stays.
        if (d > 0) heading = to;
        if (++target_ >= n) {
            target_ = 0;
            ++laps_;
        }
    }
    self.set_position(pos);

    // No leg was travelled, so the rotation is left as it is.
    if (heading.magnitude() <= engine::mathf::kEpsilon) return;
    const engine::Quaternion want = engine::Quaternion::look_rotation(heading);
    if (!(turn_rate > 0)) {
        self.set_rotation(want);
        return;
    }
    // At 360 degrees per second, a frame of 1/60 s turns by 6 degrees at most.
    const auto max_deg = static_cast<float>(turn_rate * engine::Time::delta());
    self.set_rotation(engine::Quaternion::rotate_towards(self.rotation(), want, max_deg));
}

}  // namespace kits::waypoints
