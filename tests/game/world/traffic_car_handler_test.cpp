#include "game/world/traffic_car_handler.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"
#include "kits/waypoints/waypoints.h"
#include "support/engine_fixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr double kFrame = 0.125;
constexpr float kDesire = 7;

// A car driving a long straight loop toward +z, with a trigger volume on a child ahead of it and two
// wheels; bodies are put into and taken out of that volume by hand.
class TrafficCarTest : public testing_support::EngineTest {
  protected:
    void build(bool with_animator) {
        car_ = &engine::create_object("TrafficCar");
        car_->add_component<engine::Rigidbody>().set_kinematic(true);
        car_->add_component<engine::BoxCollider>(Vector3{2, 1.5f, 4}, Vector3{0, 0.75f, 0});
        follower_ = &car_->add_component<kits::waypoints::WaypointFollower>();
        for (float z : {500.0f, -500.0f}) {
            SceneObject& w = engine::create_object("Waypoint");
            w.transform().set_position({0, 0, z});
            follower_->waypoints.push_back(w.transform());
        }
        if (with_animator) animator_ = &car_->add_component<engine::Animator>();
        detector_ = &engine::create_object("Detector");
        detector_->transform().set_parent(&car_->transform(), false);
        detector_->transform().set_local_position({0, 1, 5});
        detector_->add_component<engine::BoxCollider>(Vector3{2, 1.5f, 3}).set_trigger(true);
        car_handler_ = &car_->add_component<trafficCarHandler>();
        car_handler_->desireSpeed = kDesire;
        for (float x : {-1.0f, 1.0f}) {
            SceneObject& wheel = engine::create_object("Wheel");
            wheel.transform().set_parent(&car_->transform(), false);
            wheel.transform().set_local_position({x, 0.4f, 1.5f});
            car_handler_->Wheels.push_back(wheel.transform());
        }
    }
    SceneObject& obstacle() {
        SceneObject& o = engine::create_object("Walker");
        o.transform().set_position({50, 0, 0});
        o.add_component<engine::Rigidbody>().set_kinematic(true);
        o.add_component<engine::SphereCollider>(0.4f);
        return o;
    }
    void step_into(SceneObject& o) { o.transform().set_position(detector_->transform().position()); }
    void step_out(SceneObject& o) { o.transform().set_position({50, 0, 0}); }
    void frame() { engine_.step(kFrame); }
    void seconds(double s) { engine_.run_seconds(s, kFrame); }
    // Degrees the first wheel turns in one frame.
    float wheel_turn_in_a_frame() {
        const Quaternion before = car_handler_->Wheels[0]->local_rotation();
        frame();
        return Quaternion::angle(before, car_handler_->Wheels[0]->local_rotation());
    }
    // Frames until the follower moves again, in seconds.
    double seconds_until_moving() {
        double waited = 0;
        while (follower_->speed == 0 && waited < 10) {
            frame();
            waited += kFrame;
        }
        return waited;
    }

    SceneObject* car_ = nullptr;
    SceneObject* detector_ = nullptr;
    kits::waypoints::WaypointFollower* follower_ = nullptr;
    engine::Animator* animator_ = nullptr;
    trafficCarHandler* car_handler_ = nullptr;
};

TEST_F(TrafficCarTest, StopsForABodyAheadKeepsTheWheelsTurningUntilMovementThenResumesTwoSecondsAfter) {
    build(true);
    seconds(1.0);
    EXPECT_EQ(follower_->speed, 3.0f);  // any moving speed becomes 3
    EXPECT_EQ(car_handler_->speed, 3.0f);
    EXPECT_NEAR(wheel_turn_in_a_frame(), 3.0f, 1e-3f);  // degrees per frame, not per second

    SceneObject& walker = obstacle();
    step_into(walker);
    EXPECT_NEAR(wheel_turn_in_a_frame(), 3.0f, 1e-3f);  // stopped, but the wheels run on for now
    EXPECT_EQ(follower_->speed, 0.0f);
    EXPECT_TRUE(animator_->get_bool("idle"));
    const float stopped_at = car_->transform().position().z;

    seconds(0.5);  // a "Movement" call sees the stop
    EXPECT_EQ(car_handler_->speed, 0.0f);
    EXPECT_NEAR(wheel_turn_in_a_frame(), 0.0f, 1e-3f);
    EXPECT_EQ(car_->transform().position().z, stopped_at);

    step_out(walker);
    frame();
    const double waited = seconds_until_moving() + kFrame;
    EXPECT_GE(waited, 2.0);
    EXPECT_LE(waited, 2.0 + 2 * kFrame);
    EXPECT_EQ(follower_->speed, kDesire);  // desireSpeed until the next call
    EXPECT_FALSE(animator_->get_bool("idle"));
    seconds(0.5);
    EXPECT_EQ(follower_->speed, 3.0f);
    EXPECT_GT(car_->transform().position().z, stopped_at);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TrafficCarTest, EveryExitSchedulesItsOwnResumeEvenWithAnotherBodyStillInside) {
    build(false);  // no animator: the stop and the resume need none
    seconds(1.0);
    SceneObject& first = obstacle();
    SceneObject& second = obstacle();
    step_into(first);
    step_into(second);
    frame();
    EXPECT_EQ(follower_->speed, 0.0f);

    step_out(first);
    frame();
    const double waited = seconds_until_moving() + kFrame;
    EXPECT_LE(waited, 2.0 + 2 * kFrame);  // moves on while `second` is still ahead
    EXPECT_EQ(follower_->speed, kDesire);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TrafficCarTest, WithoutAFollowerEachMovementCallEndsWithOneError) {
    build(false);
    engine::destroy(*follower_);
    seconds(1.0 + kFrame);
    EXPECT_EQ(errors().size(), 2u);  // at 0.5 s and 1 s after the start
}

}  // namespace
