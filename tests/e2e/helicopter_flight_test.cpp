// The helicopter in the real gameplay scene: switched on at the helipad, flown only through its on-screen
// hold buttons (pressed where a finger would press them) through the first two rings of the checkpoint
// course, and landed again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/media/audio.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/world/checkpoint_controller.h"
#include "game/world/heli_rotor_controller.h"
#include "game/world/helicopter_controller.h"
#include "support/gameplay_fixture.h"
#include "support/physics_fixture.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using testing_support::kFrame;

namespace {

// One pointer per button group, as a player holds lift with one thumb and steers with the other.
enum Finger { kLiftFinger = 0, kForwardFinger = 1, kTurnFinger = 2 };

class HelicopterFlightTest : public testing_support::GameplayTest {
  protected:
    HelicopterFlightTest() {
        e.store().set(GameConstant::SelectedMode, 0);
        e.store().set(GameConstant::CurrentLevel, 6);
        if (!e.open_scene("GamePlay")) throw std::runtime_error("no gameplay scene");
        e.run_seconds(3.0, kFrame);  // the environment is in and the loading screen gone
        // Only the flight is under test: the level's own script stays out of it.
        for (auto* slots :
             {&GameplayController::instance->Levels, &GameplayController::instance->BuildingLevels})
            for (auto& level : *slots) level->set_active(false);
        heli_ = &object("Helicopter_1");
        flight_ = heli_->get_component<HelicopterController>();
        course_ = object("CheckpointCourse").get_component<CheckpointController>();
        PlayerBehaviourStatus::Instance->ResetAll();
        PlayerBehaviourStatus::Instance->ActiveHelicopter(object("HelipadSpawn").transform());
        e.step(kFrame);
    }
    ~HelicopterFlightTest() override {
        engine::AudioListener::reset();
        GameConstant::LoadedScene = "MainMenu";
    }

    SceneObject& object(const std::string& name) {
        SceneObject* o = e.find_object(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // The centre of a button on the screen; the button must be what a finger there would touch.
    Vector2 on_screen(const std::string& name) {
        const Vector2 p = engine::ui::rect_of(object(name)).screen_rect().center();
        SceneObject* hit = engine::ui::hit_test(p);
        if (!hit || hit->name() != name) throw std::runtime_error(name + " is covered");
        return p;
    }
    // Holds `name` with `finger`, letting go of what that finger held; "" only lets go.
    void hold(Finger finger, const std::string& name) {
        if (held_[finger] == name) return;
        if (!held_[finger].empty()) engine::ui::pointer_up(on_screen(held_[finger]), finger);
        if (!name.empty()) engine::ui::pointer_down(on_screen(name), finger);
        held_[finger] = name;
    }

    Vector3 at() const { return heli_->transform().position(); }
    float speed() const { return heli_->get_component<engine::Rigidbody>()->velocity().magnitude(); }
    // Signed angle in degrees from the helicopter's heading to where the arrow points, seen from above.
    float arrow_bearing() const {
        const Vector3 a = object_forward("Arrow"), h = heli_->transform().forward();
        return std::atan2(h.x * a.z - h.z * a.x, h.x * a.x + h.z * a.z) * -engine::mathf::kRad2Deg;
    }
    Vector3 object_forward(const std::string& name) const {
        return const_cast<HelicopterFlightTest*>(this)->object(name).transform().forward();
    }

    // Height kept with the lift buttons: up below, down above, neither near it.
    void keep_height(float height) {
        const float y = at().y;
        const float vy = heli_->get_component<engine::Rigidbody>()->velocity().y;
        if (y < height - 1 && vy < 2)
            hold(kLiftFinger, "Btn_Heli_Up");
        else if (y > height + 1 && vy > -2)
            hold(kLiftFinger, "Btn_Heli_Down");
        else
            hold(kLiftFinger, "");
    }

    SceneObject* heli_ = nullptr;
    HelicopterController* flight_ = nullptr;
    CheckpointController* course_ = nullptr;
    std::string held_[3];
};

TEST_F(HelicopterFlightTest, LiftsOffFliesTheFirstTwoRingsAndLands) {
    const Vector3 pad = at();
    ASSERT_TRUE(object("Checkpoint_1").active_self());
    ASSERT_FALSE(object("Checkpoint_2").active_self());
    ASSERT_TRUE(flight_->IsOnGround);
    auto& main_rotor = *object("MainRotor").get_component<HeliRotorController>();

    // Lift off: hold Up until the skids leave the pad.
    hold(kLiftFinger, "Btn_Heli_Up");
    double t = 0;
    while (flight_->IsOnGround && t < 10) {
        e.step(kFrame);
        t += kFrame;
    }
    ASSERT_FALSE(flight_->IsOnGround) << "never lifted";
    std::printf("lift-off after %.2f s at force %.2f\n", t, flight_->EngineForce());
    EXPECT_LT(t, 4.0);

    // Climb, then fly the arrow through two rings.
    double flown = 0;
    float top_speed = 0;
    while (course_->CheckpointId < 2 && flown < 120) {
        const float ring_height = course_->CurrentCheckpoint->transform().position().y;
        keep_height(ring_height);
        const float bearing = arrow_bearing();
        hold(kTurnFinger, bearing > 4 ? "Btn_Heli_Right" : bearing < -4 ? "Btn_Heli_Left" : "");
        hold(kForwardFinger, at().y > 6 && std::abs(bearing) < 30 ? "Btn_Heli_Forward" : "");
        e.step(kFrame);
        flown += kFrame;
        top_speed = std::max(top_speed, speed());
    }
    std::printf("two rings after %.1f s, top speed %.1f m/s, at (%.1f %.1f %.1f)\n", flown, top_speed, at().x,
                at().y, at().z);
    ASSERT_EQ(course_->CheckpointId, 2);
    EXPECT_FALSE(object("Checkpoint_1").active_self());
    EXPECT_FALSE(object("Checkpoint_2").active_self());
    EXPECT_TRUE(object("Checkpoint_3").active_self());
    EXPECT_GT(main_rotor.RotarSpeed(), 800) << "spinning with the engine";

    // Land: let go of the stick, sink with Down held in short taps, and cut the engine on the ground.
    hold(kForwardFinger, "");
    hold(kTurnFinger, "");
    double landing = 0;
    while (!flight_->IsOnGround && landing < 60) {
        const float vy = heli_->get_component<engine::Rigidbody>()->velocity().y;
        hold(kLiftFinger, vy > -3 ? "Btn_Heli_Down" : vy < -5 ? "Btn_Heli_Up" : "");
        e.step(kFrame);
        landing += kFrame;
    }
    ASSERT_TRUE(flight_->IsOnGround) << "still in the air at " << at().y;
    hold(kLiftFinger, "Btn_Heli_Down");
    e.run_seconds(4.0, kFrame);
    std::printf("landed after %.1f s at (%.1f %.1f %.1f), %.0f m from the pad\n", landing, at().x, at().y,
                at().z, testing_support::flat_distance(at(), pad));
    EXPECT_EQ(flight_->EngineForce(), 0);
    EXPECT_TRUE(flight_->IsOnGround);
    EXPECT_LT(at().y, 0.5f);
    EXPECT_LT(speed(), 0.5f);
    EXPECT_GT(testing_support::flat_distance(at(), pad), 100) << "flew the course, not a hop";

    size_t activates = 0;
    for (auto& l : engine::console::lines()) activates += l.text == "Activate";
    EXPECT_EQ(activates, 2u);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

}  // namespace
