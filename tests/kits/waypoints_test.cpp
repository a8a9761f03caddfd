/*
 * Moves a waypoint follower around a small square route in fixed time steps and compares its
 * position, heading, target index and lap count with values worked out by hand. The fixture fills
 * the route before the first step, and the tests then change speed, turn rate, time scale or the
 * waypoints themselves and step on. Expected positions follow from speed times scaled time
 * measured along the route, so changing the step length, speed or square size means working them
 * out again.
 */
#include "kits/waypoints/waypoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "support/engine_fixture.h"

namespace wp = kits::waypoints;
using engine::Vector3;

namespace {

// At the fixture's speed of 10 this is 0.5 units per frame, so one side of the square takes 20
// frames and a full lap 80.
constexpr double kFrame = 0.05;

// A follower at the origin on a 10 x 10 square: (0,0,0) -> (10,0,0) -> (10,0,10) -> (0,0,10) -> back.
class WaypointTest : public testing_support::EngineTest {
  protected:
    WaypointTest() {
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{10, 0, 0}, Vector3{10, 0, 10}, Vector3{0, 0, 10}}) {
            auto& point = engine::create_object("Point").transform();
            point.set_position(p);
            points_.push_back(&point);
            follower_.waypoints.push_back(engine::Ref<engine::Transform>(point));
        }
        follower_.speed = 10;
        follower_.turn_rate = 0;  // face the way at once, so headings can be checked exactly
    }
    static void expect_near(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
    std::size_t warnings() const { return engine::console::count(engine::console::Level::Warning); }

    engine::SceneObject& car_ = engine::create_object("Car");
    wp::WaypointFollower& follower_ = car_.add_component<wp::WaypointFollower>();
    std::vector<engine::Transform*> points_;
};

TEST_F(WaypointTest, LoopsAroundTheRouteAtItsSpeedAcrossCorners) {
    engine_.step(kFrame);            // starts at point 0, which it reaches at once
    // Thirty frames cover 15 units: 10 along the first side and 5 up the second. Reaching point 0
    // must cost no distance, or the position would lag by a frame's travel.
    engine_.run_frames(29, kFrame);  // 1.5 s in all
    expect_near(car_.transform().position(), {10, 0, 5});
    EXPECT_EQ(follower_.target_index(), 2);
    expect_near(car_.transform().forward(), {0, 0, 1});
    engine_.run_frames(20, kFrame);  // 2.5 s: halfway along the third side
    expect_near(car_.transform().position(), {5, 0, 10});
    expect_near(car_.transform().forward(), {-1, 0, 0});
    // Now 81 frames and 40.5 units in all, which is the perimeter of 40 plus 0.5. Arriving at
    // point 0 on the first step did not count as a lap, so laps is 1.
    engine_.run_frames(31, kFrame);  // past the start: the loop begins again
    expect_near(car_.transform().position(), {0.5f, 0, 0});
    EXPECT_EQ(follower_.laps(), 1);
    EXPECT_EQ(follower_.target_index(), 1);
    engine_.run_frames(9, kFrame);
    expect_near(car_.transform().position(), {5, 0, 0});
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(WaypointTest, DistanceFollowsSpeedAndGameTime) {
    struct Case {
        const char* name;
        float speed;
        double scale;
        float expected_x;  // after 1 s of real time along the first side
    };
    const std::vector<Case> cases = {
        {"normal", 4, 1.0, 4},          {"half time scale", 4, 0.5, 2}, {"stopped", 0, 1.0, 0},
        {"negative stops", -3, 1.0, 0}, {"nan stops", NAN, 1.0, 0},     {"paused game", 4, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car_.transform().set_position({0, 0, 0});
        // Aiming at point 1 again sends each case along +x from the origin. The fastest case
        // covers 4 of the 10 units, so no corner interferes.
        follower_.set_target_index(1);
        follower_.speed = c.speed;
        engine_.set_time_scale(c.scale);
        engine_.run_seconds(1.0, kFrame);
        EXPECT_NEAR(car_.transform().position().x, c.expected_x, 1e-3f);
    }
}

TEST_F(WaypointTest, SpeedZeroStopsItWhereItIsAndItResumesFromThere) {
    engine_.run_seconds(0.5, kFrame);
    const Vector3 stopped_at = car_.transform().position();
    follower_.speed = 0;  // what a traffic car does when something is in front of it
    engine_.run_seconds(2.0, kFrame);
    EXPECT_EQ(car_.transform().position(), stopped_at);
    follower_.speed = 10;
    engine_.run_seconds(0.3, kFrame);
    expect_near(car_.transform().position(), stopped_at + Vector3{3, 0, 0});
}

TEST_F(WaypointTest, TurnsGraduallyAtItsTurnRate) {
    follower_.turn_rate = 90;
    // The extra frame carries it 0.5 units past the corner, so the turn towards +z has begun. Half
    // a second at 90 degrees per second then adds 45, well short of finishing the turn.
    engine_.run_seconds(1.0 + kFrame, kFrame);  // at the first corner, now heading for (10,0,10)
    const Vector3 heading_before = car_.transform().forward();
    engine_.run_seconds(0.5, kFrame);
    const float turned = Vector3::angle(heading_before, car_.transform().forward());
    EXPECT_NEAR(turned, 45.0f, 1.0f);
    EXPECT_EQ(follower_.target_index(), 2) << "the path stays straight while it turns";
    EXPECT_NEAR(car_.transform().position().x, 10.0f, 1e-3f);
}

TEST_F(WaypointTest, AbsentWaypointsAreSkippedWithOneWarning) {
    engine::destroy(points_[1]->object());
    follower_.waypoints.push_back({});  // an empty entry as well
    engine_.run_seconds(2.0, kFrame);
    // Straight from point 0 to point 2 (diagonal, 14.1 units), then on toward point 3.
    EXPECT_EQ(follower_.target_index(), 3);
    EXPECT_EQ(warnings(), 1u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(WaypointTest, NoLiveWaypointOrEmptyRouteLeavesItInPlaceWithOneWarning) {
    car_.transform().set_position({3, 0, 3});
    for (auto* p : points_) engine::destroy(p->object());
    engine_.run_seconds(1.0, kFrame);
    EXPECT_EQ(car_.transform().position(), (Vector3{3, 0, 3}));

    follower_.waypoints.clear();
    EXPECT_FALSE(follower_.set_target_index(0));
    engine_.run_seconds(1.0, kFrame);
    EXPECT_EQ(car_.transform().position(), (Vector3{3, 0, 3}));
    // The count spans both halves of the test, so emptying the route after its waypoints were
    // destroyed must not add a second warning.
    EXPECT_EQ(warnings(), 1u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(WaypointTest, RouteOfOnePointOnTopOfTheCarDoesNotHang) {
    // All four points coincide, so a lap has no length and uses up none of the frame's travel. A
    // follower that kept advancing until its distance was spent would never leave the frame.
    for (auto* p : points_) p->set_position({0, 0, 0});
    engine_.run_seconds(0.5, kFrame);
    EXPECT_EQ(car_.transform().position(), Vector3::zero());
    EXPECT_GT(follower_.laps(), 0);
}

TEST_F(WaypointTest, TargetIndexIsChecked) {
    // With four waypoints the valid indices are 0 to 3, so 4 and -1 test just outside each end.
    EXPECT_FALSE(follower_.set_target_index(4));
    EXPECT_FALSE(follower_.set_target_index(-1));
    EXPECT_TRUE(follower_.set_target_index(3));
    EXPECT_EQ(follower_.target_index(), 3);
}

}  // namespace
