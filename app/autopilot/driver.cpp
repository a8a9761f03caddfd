/*
 * Steers along a planned route by aiming at a point ahead of the truck and picks a speed from the
 * distance left, the corners and the heading error. A new goal clears the state and plans a route.
 * Each step then updates the measured speed, advances the current leg and either continues a timed
 * reversal or computes wheel and throttle. The legs run from route_[leg_ - 1] to route_[leg_], so
 * leg_ stays at least 1 and a planned route holds at least two points.
 */
#include "app/autopilot/driver.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/road_graph.h"
#include "app/autopilot/world_view.h"
#include "engine/core/layers.h"
#include "engine/physics/physics.h"

namespace app::autopilot {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kCruise = 14;         // m/s on a clear straight
constexpr float kCornerSpeed = 4;     // m/s through a right-angle corner
constexpr float kArriveSpeed = 2.5f;  // m/s onto the goal
constexpr float kBrake = 5;           // m/s^2 planned when slowing down
// Full lock comes at 20 degrees of heading error; 10 degrees gives half.
constexpr float kSteerPerDegree = 1.0f / 20;
constexpr double kStuckTime = 1.5;    // s under throttle without moving before backing out
constexpr double kBackOutTime = 1.6;  // s backing out
constexpr float kTruckFront = 4.5f;   // m from the rig's origin to its nose

// Signed degrees; a positive error is steered right.
float heading_error(const RigSeen& rig, Vector2 target) {
    const float yaw = heading_of({rig.forward.x, rig.forward.z});
    return engine::mathf::delta_angle(yaw, heading_of(target - ground(rig.position)));
}

// Degrees of bend at b: 0 is straight on. Coinciding points count as straight, as they have no
// heading.
float turn_angle(Vector2 a, Vector2 b, Vector2 c) {
    const Vector2 u = b - a, v = c - b;
    if (u.sqr_magnitude() < 1e-6f || v.sqr_magnitude() < 1e-6f) return 0;
    return std::fabs(engine::mathf::delta_angle(heading_of(u), heading_of(v)));
}

}  // namespace

void Driver::reset() {
    route_.clear();
    leg_ = 1;
    goal_.reset();
    last_pos_.reset();
    last_time_ = -1;
    speed_ = 0;
    slow_since_ = -1;
    reverse_until_ = -1;
}

void Driver::plan(const RigSeen& rig, Vector2 goal) {
    std::vector<RoadPiece> pieces;
    const WorldLayers layers = WorldLayers::current();
    traffic_ = layers.traffic;
    for (const DrawnShape& d : drawn_shapes(rig.object.get())) {
        if (!is_road(d, layers)) continue;
        // The longer horizontal half axis is taken as the road's direction, the other as its half
        // width.
        const Vector2 a{d.half_axes[0].x, d.half_axes[0].z}, b{d.half_axes[2].x, d.half_axes[2].z};
        const Vector2 along = a.magnitude() >= b.magnitude() ? a : b;
        const Vector2 across = a.magnitude() >= b.magnitude() ? b : a;
        if (along.magnitude() < 1e-3f) continue;
        pieces.push_back({d.ground_center(), along.normalized(), along.magnitude(), across.magnitude()});
    }
    const Vector2 from = ground(rig.position);
    route_ = RoadGraph(std::move(pieces)).route(from, goal);
    // Without a usable route it drives straight at the goal, which also keeps both ends of leg 1
    // valid.
    if (route_.size() < 2) route_ = {from, goal};
    leg_ = 1;
}

float Driver::remaining(Vector2 pos) const {
    if (leg_ >= route_.size()) return 0;
    float d = Vector2::distance(pos, route_[leg_]);
    for (std::size_t i = leg_ + 1; i < route_.size(); ++i) d += Vector2::distance(route_[i - 1], route_[i]);
    return d;
}

DriveCommand Driver::step(const RigSeen& rig, Vector3 goal3, double now) {
    const Vector2 pos = ground(rig.position), goal = ground(goal3);
    const Vector2 fwd = Vector2{rig.forward.x, rig.forward.z}.normalized();
    // A goal drifting by up to 1 m keeps the plan. goal_ stays at the planned spot, so small
    // drifts add up until they trigger a new one.
    if (!goal_ || Vector2::distance(*goal_, goal) > 1.0f) {
        reset();
        goal_ = goal;
        plan(rig, goal);
    }
    // The first step and a repeated time are skipped, which avoids dividing by zero. Reversing
    // measures negative, and each sample closes half the gap: from 0, readings of 10 give 5, then
    // 7.5.
    if (last_pos_ && now > last_time_) {
        const float measured = Vector2::dot(pos - *last_pos_, fwd) / static_cast<float>(now - last_time_);
        speed_ += (measured - speed_) * 0.5f;
    }
    last_pos_ = pos;
    last_time_ = now;

    // The leg being driven: passed once the truck is beyond its end.
    while (leg_ + 1 < route_.size()) {
        const Vector2 a = route_[leg_ - 1], b = route_[leg_], ab = b - a;
        const float len2 = ab.sqr_magnitude();
        // Coming within 3 m of the end also passes the leg. The last leg is never passed.
        if (len2 > 1e-6f && Vector2::dot(pos - a, ab) < len2 && Vector2::distance(pos, b) > 3) break;
        ++leg_;
    }
    // The point a little way ahead along the route.
    const float look = engine::mathf::clamp(4 + 0.7f * std::fabs(speed_), 6.0f, 16.0f);
    Vector2 target = route_.back();
    {
        const Vector2 a = route_[leg_ - 1], b = route_[leg_], ab = b - a;
        const float len2 = ab.sqr_magnitude();
        // Start from the truck's projection on the leg, then walk the look distance along the
        // route, across corners if needed.
        const float t = len2 > 1e-6f ? engine::mathf::clamp01(Vector2::dot(pos - a, ab) / len2) : 1;
        Vector2 p = a + ab * t;
        float left = look;
        for (std::size_t i = leg_; i < route_.size(); ++i) {
            const float seg = Vector2::distance(p, route_[i]);
            if (seg >= left) {
                target = p + (route_[i] - p) * (left / seg);
                break;
            }
            left -= seg;
            p = route_[i];
        }
    }
    const float to_goal = remaining(pos);
    const float err = heading_error(rig, to_goal < look ? goal : target);

    // Backing out: the wheel turned against the wanted turn swings the nose round.
    if (now < reverse_until_) {
        // Turning round ends early once the nose is within 45 degrees; backing out of a jam runs
        // its full time.
        if (turning_round_ && std::fabs(err) < 45) {
            reverse_until_ = -1;
        } else {
            return {reverse_steer_, -1};
        }
    }
    if (std::fabs(err) > 110 && to_goal > 6 && std::fabs(speed_) < 3) {
        reverse_until_ = now + 3.0;
        reverse_steer_ = err > 0 ? -1.0f : 1.0f;
        turning_round_ = true;
        slow_since_ = -1;
        return {reverse_steer_, -1};
    }

    DriveCommand cmd;
    cmd.steer = engine::mathf::clamp(err * kSteerPerDegree, -1.0f, 1.0f);

    float want = kCruise;
    // Speed from which planned braking still reaches the goal slowly: 11.5 m away allows 10 + 2.5
    // = 12.5 m/s, and the last 1.5 m are driven at 2.5.
    want = std::min(want, std::sqrt(2 * kBrake * std::max(0.0f, to_goal - 1.5f)) + kArriveSpeed);
    float along = Vector2::distance(pos, route_[leg_]);
    for (std::size_t i = leg_; i + 1 < route_.size() && along < 60; ++i) {
        const float corner = turn_angle(route_[i - 1], route_[i], route_[i + 1]);
        const float v = kCruise - (kCruise - kCornerSpeed) * std::min(corner, 90.0f) / 90;
        // The speed allowed now so that braking reaches v at the corner: a right angle 10 m ahead
        // gives sqrt(16 + 100), about 10.8 m/s.
        want = std::min(want, std::sqrt(v * v + 2 * kBrake * along));
        along += Vector2::distance(route_[i], route_[i + 1]);
    }
    if (std::fabs(err) > 20)
        want = std::min(want, engine::mathf::lerp(kCruise, kCornerSpeed, (std::fabs(err) - 20) / 40));

    // Traffic seen ahead: stop and wait for it.
    const Vector3 nose = rig.position + Vector3{fwd.x, 0, fwd.y} * kTruckFront + Vector3{0, 1.2f, 0};
    if (engine::physics().raycast(nose, {fwd.x, 0, fwd.y}, std::max(6.0f, 1.2f * speed_ + 4), traffic_))
        want = 0;

    cmd.throttle = engine::mathf::clamp((want - speed_) * 0.6f, -1.0f, 1.0f);
    // Below walking pace a pushed brake would start reversing.
    if (cmd.throttle < 0 && speed_ < 0.8f) cmd.throttle = 0;

    // Pressing on without moving: something is in the way; back out and plan again.
    if (cmd.throttle > 0.3f && std::fabs(speed_) < 0.5f) {
        // Waiting for traffic does not count: with want at 0 and the truck nearly still, throttle
        // stays below 0.3.
        if (slow_since_ < 0) slow_since_ = now;
        if (now - slow_since_ >= kStuckTime) {
            reverse_until_ = now + kBackOutTime;
            reverse_steer_ = cmd.steer >= 0 ? -1.0f : 1.0f;
            turning_round_ = false;
            slow_since_ = -1;
            // Only the route is renewed. A reset here would clear reverse_until_ and cancel the
            // reversal just set.
            plan(rig, goal);
            return {reverse_steer_, -1};
        }
    } else {
        slow_since_ = -1;
    }
    return cmd;
}

}  // namespace app::autopilot
