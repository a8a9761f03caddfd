#include "app/autopilot/walker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/autopilot/nav_grid.h"
#include "app/autopilot/world_view.h"

namespace app::autopilot {

namespace {

using engine::Vector2;
using engine::Vector3;

// The walker's own half width plus a little room, and the band beside walls he prefers to keep out of.
constexpr float kHardClearance = 0.55f;
constexpr float kSoftClearance = 1.3f;
constexpr float kCell = 0.4f;
constexpr float kMargin = 30;           // m of world planned around the start and the goal
constexpr float kCornerReach = 0.6f;    // m: a corner counts as passed this close
constexpr double kStuckWindow = 1.5;    // s of game time
constexpr float kStuckDistance = 0.3f;  // m he must cover in that time while walking
constexpr float kOtherFloor = 1.0f;     // m above or below his feet: a goal on another floor
constexpr float kOnFloor = 0.6f;        // m: a ramp's end this close to his feet's height is on his floor
constexpr float kPastRamp = 1.2f;       // m before and past a ramp's ends where he starts and leaves it

}  // namespace

void Walker::reset() {
    path_.clear();
    next_ = 0;
    goal_.reset();
    blocked_.clear();
    check_time_ = -1;
    leg_ = Leg::Direct;
}

void Walker::choose_leg(const RigSeen& rig, engine::Vector3 goal) {
    leg_ = Leg::Direct;
    const float floor = rig.position.y;
    if (std::fabs(goal.y - floor) > kOtherFloor) {
        // The ramp with one end on his floor that brings him nearest the goal's height, then the shortest.
        float best = std::numeric_limits<float>::infinity();
        for (const DrawnShape& d : drawn_shapes(rig.object.get())) {
            const std::optional<RampSeen> r = as_ramp(d);
            if (!r) continue;
            const bool up = std::fabs(r->low.y - floor) < kOnFloor;
            const bool down = std::fabs(r->high.y - floor) < kOnFloor;
            if (!up && !down) continue;
            const Vector3 from = up ? r->low : r->high, to = up ? r->high : r->low;
            if (std::fabs(to.y - goal.y) >= std::fabs(floor - goal.y)) continue;
            const Vector2 dir = (ground(to) - ground(from)).normalized();
            const Vector2 entry = ground(from) - dir * kPastRamp, exit = ground(to) + dir * kPastRamp;
            const float cost = 10 * std::fabs(to.y - goal.y) +
                               Vector2::distance(ground(rig.position), entry) +
                               Vector2::distance(exit, ground(goal));
            if (cost < best) {
                best = cost;
                leg_ = Leg::ToRamp;
                ramp_entry_ = entry;
                ramp_exit_ = exit;
            }
        }
    }
    if (leg_ != Leg::OnRamp) plan(rig, leg_end(ground(goal)));
}

Vector2 Walker::leg_end(Vector2 goal) const {
    return leg_ == Leg::Direct ? goal : (leg_ == Leg::ToRamp ? ramp_entry_ : ramp_exit_);
}

void Walker::plan(const RigSeen& rig, Vector2 goal) {
    const Vector2 from = ground(rig.position);
    const Vector2 lo{std::min(from.x, goal.x) - kMargin, std::min(from.y, goal.y) - kMargin};
    const Vector2 hi{std::max(from.x, goal.x) + kMargin, std::max(from.y, goal.y) + kMargin};
    NavGrid grid(lo, hi, kCell);
    const WorldLayers layers = WorldLayers::current();
    for (const DrawnShape& d : drawn_shapes(rig.object.get())) {
        if (!blocks_walking(d, layers, rig.position.y)) continue;
        const Vector2 c = d.ground_center(), size = d.footprint_size();
        if (c.x + size.x < lo.x || c.x - size.x > hi.x || c.y + size.y < lo.y || c.y - size.y > hi.y)
            continue;
        grid.add_obstacle(d.outline(), kHardClearance, kSoftClearance);
    }
    for (Vector2 b : blocked_)
        if (Vector2::distance(b, goal) > 1.5f) grid.block_disc(b, 0.6f);
    path_ = grid.find_path(from, goal);
    // No way seen: head straight for it, and let the stuck checks find what is in the way.
    if (path_.empty()) path_ = {from, goal};
    next_ = 1;
    ++plans_;
}

Vector2 Walker::step(const RigSeen& rig, engine::Vector3 goal3, double now) {
    const Vector2 pos = ground(rig.position);
    if (!goal_ || Vector2::distance(*goal_, ground(goal3)) > 0.5f ||
        std::fabs(goal_height_ - goal3.y) > 0.5f) {
        reset();
        goal_ = ground(goal3);
        goal_height_ = goal3.y;
        choose_leg(rig, goal3);
    }
    // Up or down the ramp: straight along it, then on from the floor it leads to.
    if (leg_ == Leg::ToRamp && Vector2::distance(pos, ramp_entry_) < kCornerReach) {
        leg_ = Leg::OnRamp;
        path_ = {pos, ramp_exit_};
        next_ = 1;
        check_time_ = -1;
    }
    if (leg_ == Leg::OnRamp && Vector2::distance(pos, ramp_exit_) < kCornerReach) {
        blocked_.clear();
        check_time_ = -1;
        choose_leg(rig, goal3);
    }
    const Vector2 goal = leg_end(ground(goal3));

    // Stuck: he has pushed the stick and not moved; the spot just ahead is taken as blocked.
    if (check_time_ < 0) {
        check_time_ = now;
        check_pos_ = pos;
    } else if (now - check_time_ >= kStuckWindow) {
        if (leg_ != Leg::OnRamp && Vector2::distance(pos, check_pos_) < kStuckDistance &&
            Vector2::distance(pos, goal) > 0.8f) {
            blocked_.push_back(pos + heading_ * 0.7f);
            plan(rig, goal);
        }
        check_time_ = now;
        check_pos_ = pos;
    }

    while (next_ + 1 < path_.size() && Vector2::distance(pos, path_[next_]) < kCornerReach) ++next_;
    // Past a corner without touching it: go on to the next one once it is nearer along the way.
    if (next_ + 1 < path_.size()) {
        const Vector2 a = path_[next_ - 1], b = path_[next_];
        const Vector2 ab = b - a;
        if (ab.sqr_magnitude() > 1e-6f && Vector2::dot(pos - a, ab) > ab.sqr_magnitude()) ++next_;
    }
    const Vector2 target = path_[std::min(next_, path_.size() - 1)];
    Vector2 d = target - pos;
    const float dist = d.magnitude();
    if (dist < 1e-3f) return {};
    d = d * (1 / dist);
    heading_ = d;
    // Slower on the last half metre, so he stops on the spot instead of running past it.
    const float push = next_ + 1 >= path_.size() ? engine::mathf::clamp(dist / 0.5f, 0.35f, 1.0f) : 1.0f;
    Vector2 stick{Vector2::dot(d, rig.view_right), Vector2::dot(d, rig.view_forward)};
    // The largest component at full push, so a diagonal is as fast as a straight line.
    const float m = std::max(std::fabs(stick.x), std::fabs(stick.y));
    if (m > 1e-4f) stick = stick * (push / m);
    return stick;
}

}  // namespace app::autopilot
