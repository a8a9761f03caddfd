// The player's rigs in the real gameplay scene: the rig switcher puts exactly one of them at a spawn point
// with its camera and controls, and the firefighter and the trucks move on the scene's ground from their
// on-screen controls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "kits/character/character.h"
#include "kits/touch/touch_input.h"
#include "kits/vehicle/vehicle.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "scenes/gameplay_scene.h"
#include "support/gameplay_fixture.h"
#include "support/physics_fixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
namespace touch = kits::touch;
using testing_support::finite;
using testing_support::kFrame;
namespace vehicle = kits::vehicle;

namespace {

// Stands in for the game's input component: the touch axes straight into the motor's input.
class AxisToMotor : public engine::Component {
  public:
    engine::Ref<kits::character::CharacterMotor> motor;
    void on_frame() override {
        if (motor) motor->input = {touch::get_axis(touch::kHorizontal), 0, touch::get_axis(touch::kVertical)};
    }
};

// The gameplay scene as the game opens it (facade and audio service up first), with a stored mode that has
// no levels, so that no level script moves the rigs, and a spawn point away from where the rigs were
// authored, on open ground north of the town.
class RigsTest : public testing_support::GameplayTest {
  protected:
    RigsTest() {
        e.store().set(GameConstant::SelectedMode, 2);
        e.store().set(GameConstant::CurrentLevel, 0);
        if (!e.open_scene("GamePlay")) throw std::runtime_error("no gameplay scene");
        e.step(kFrame);
        spawn_ = &engine::create_object("Spawn");
        spawn_->transform().set_position({-40, 0, 170});
        spawn_->transform().set_rotation(Quaternion::euler(0, 60, 0));
    }

    PlayerBehaviourStatus& rigs() { return *PlayerBehaviourStatus::Instance; }
    SceneObject& object(const std::string& name) {
        SceneObject* o = e.find_object(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    SceneObject& under(SceneObject& parent, const std::string& path) {
        engine::Transform* t = parent.transform().find(path);
        if (!t) throw std::runtime_error("no " + path + " under " + parent.name());
        return t->object();
    }
    // Names of every rig object, camera and control set that is on.
    std::vector<std::string> on() {
        std::vector<std::string> out;
        auto note = [&](const engine::Ref<SceneObject>& o) {
            if (o->active_self()) out.push_back(o->name());
        };
        for (const auto& h : rigs()._helicopter.helicopter) note(h);
        note(rigs()._helicopter.Camera);
        note(rigs()._helicopter.UI);
        for (const auto& t : rigs()._Truck.Trucks) note(t);
        note(rigs()._Truck.Camera);
        note(rigs()._Truck.UI);
        note(rigs()._Thirdperson.Characters);
        note(rigs()._Thirdperson.Camera);
        note(rigs()._Thirdperson.UI);
        return out;
    }
    void expect_at_spawn(const SceneObject& rig) {
        EXPECT_LT(Vector3::distance(rig.transform().position(), spawn_->transform().position()), 0.05f);
        EXPECT_LT(Quaternion::angle(rig.transform().rotation(), spawn_->transform().rotation()), 0.5f);
    }

    SceneObject* spawn_ = nullptr;
};

TEST_F(RigsTest, TheSwitcherPutsExactlyOneRigWithItsCameraAndControlsAtTheSpawn) {
    using Names = std::vector<std::string>;
    ASSERT_TRUE(PlayerBehaviourStatus::Instance);
    ASSERT_EQ(on(), Names{});
    ASSERT_GE(rigs()._Truck.Trucks.size(), 3);
    struct Case {
        const char* name;
        int truck;  // stored truck index
        std::function<void(engine::Ref<engine::Transform>)> activate;
        Names expected;
        const char* view = nullptr;  // the camera object under the rig's camera holder, when it has one
    };
    auto truck = [&](engine::Ref<engine::Transform> s) { rigs().ActiveTruck(s); };
    const std::vector<Case> cases = {
        {"truck 0", 0, truck, {"FireTruck_1", "TruckCamera", "TruckControls"}},
        {"truck 2", 2, truck, {"FireTruck_3", "TruckCamera", "TruckControls"}},
        {"truck 1", 1, truck, {"FireTruck_2", "TruckCamera", "TruckControls"}},
        {"firefighter",
         1,
         [&](engine::Ref<engine::Transform> s) { rigs().ActiveThirdPerson(s); },
         {"Firefighter", "FirefighterCamera", "FirefighterControls"}},
        {"helicopter",
         1,
         [&](engine::Ref<engine::Transform> s) { rigs().ActiveHelicopter(s); },
         {"Helicopter_1", "HelicopterCamera", "HelicopterControls"},
         "HelicopterView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.store().set(GameConstant::SelectedTruckSelection, c.truck);
        c.activate(spawn_->transform());
        e.step(kFrame);
        EXPECT_EQ(on(), c.expected);
        SceneObject& rig = object(c.expected[0]);
        SceneObject& camera = c.view ? under(object(c.expected[1]), c.view) : object(c.expected[1]);
        expect_at_spawn(rig);
        // Its camera is the one the screen shows, close behind it and looking its way once it has eased in.
        e.run_seconds(3.0, kFrame);
        ASSERT_NE(engine::Camera::main_camera(), nullptr);
        EXPECT_EQ(&engine::Camera::main_camera()->object(), &camera);
        const Vector3 to_rig = rig.transform().position() - camera.transform().position();
        EXPECT_LT(to_rig.magnitude(), 25.0f);
        EXPECT_GT(Vector3::dot(to_rig.normalized(), rig.transform().forward()), 0.5f) << "behind it";
        EXPECT_GT(Vector3::dot(camera.transform().forward(), to_rig.normalized()), 0.9f) << "looking at it";
        // Switched off again with the same stored index, nothing is left on.
        rigs().ResetAll();
        EXPECT_EQ(on(), Names{});
    }
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

TEST_F(RigsTest, TheFirefighterWalksOnTheGroundFromTheJoystick) {
    rigs().ResetAll();
    rigs().ActiveThirdPerson(spawn_->transform());
    SceneObject& ff = object("Firefighter");
    auto& input = ff.add_component<AxisToMotor>();
    input.motor = *ff.get_component<kits::character::CharacterMotor>();
    auto& stick = *under(object("FirefighterControls"), "Joystick").get_component<touch::Joystick>();
    e.step(kFrame);

    // Stick up: it walks the way the camera looks, which is the way it faces, and stays on the ground.
    const Vector3 start = ff.transform().position();
    const Vector3 facing = ff.transform().forward();
    ASSERT_TRUE(stick.set_drag({0, 1}));
    for (int i = 0; i < 180; ++i) {
        e.step(kFrame);
        const Vector3 p = ff.transform().position();
        ASSERT_TRUE(finite(p)) << "frame " << i;
        ASSERT_NEAR(p.y, 0.0f, 0.05f) << "frame " << i;
    }
    const Vector3 walked = ff.transform().position() - start;
    EXPECT_GT(walked.magnitude(), 10.0f);
    EXPECT_GT(Vector3::dot(walked.normalized(), facing), 0.99f);
    EXPECT_TRUE(input.motor->grounded());

    // Stick right: it turns right and walks on; the camera stays behind at its distance.
    ASSERT_TRUE(stick.set_drag({1, 0}));
    e.run_seconds(1.0, kFrame);
    EXPECT_NEAR(engine::mathf::delta_angle(60, ff.transform().euler_angles().y), 90.0f, 1.0f);
    const auto& orbit = *object("FirefighterCamera").get_component<kits::character::OrbitCamera>();
    const Vector3 look_point = ff.transform().position() + Vector3::up() * orbit.height;
    EXPECT_NEAR(Vector3::distance(object("FirefighterCamera").transform().position(), look_point),
                orbit.distance, 1e-3f);

    // Let go: it stops where it is.
    stick.release();
    e.run_seconds(0.5, kFrame);
    const Vector3 stop = ff.transform().position();
    e.run_seconds(1.0, kFrame);
    EXPECT_LT(Vector3::distance(stop, ff.transform().position()), 0.01f);
    EXPECT_NEAR(stop.y, 0.0f, 0.05f);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

TEST_F(RigsTest, TheTruckDrivesAndStopsFromTheSchemeChosenInTheLevel) {
    e.store().set(GameConstant::SelectedTruckSelection, 1);
    rigs().ResetAll();
    rigs().ActiveTruck(spawn_->transform());
    e.step(kFrame);
    SceneObject& truck = object("FireTruck_2");
    SceneObject& ui = object("TruckControls");
    auto& car = *truck.get_component<vehicle::CarController>();

    // "Steering" in the settings is the kit's steering wheel: its set shows, and its pedals drive.
    GameplayController::instance->SetController(0);
    e.step(kFrame);
    EXPECT_TRUE(under(ui, "SteeringWheel").active_self());
    EXPECT_FALSE(under(ui, "TouchButtons").active_self());
    ASSERT_TRUE(engine::ui::pointer_down(under(ui, "SteeringWheel/Accelerate")));
    e.run_seconds(3.0, kFrame);
    EXPECT_GT(car.speed(), 12.0f);
    const Vector3 along = (truck.transform().position() - spawn_->transform().position()).normalized();
    EXPECT_GT(Vector3::dot(along, spawn_->transform().forward()), 0.99f);
    ASSERT_TRUE(engine::ui::pointer_up(under(ui, "SteeringWheel/Accelerate")));
    ASSERT_TRUE(engine::ui::pointer_down(under(ui, "SteeringWheel/Brake")));
    double braking = 0;
    while (car.speed() > 0.3f && braking < 5) {
        e.step(kFrame);
        braking += kFrame;
    }
    EXPECT_LT(braking, 2.0);
    ASSERT_TRUE(engine::ui::pointer_up(under(ui, "SteeringWheel/Brake")));
    e.run_seconds(1.0, kFrame);
    EXPECT_NEAR(car.speed(), 0.0f, 0.05f);
    EXPECT_NEAR(truck.transform().position().y, 0.0f, 0.05f);
    // The camera has caught up behind it.
    const auto& cam = *object("TruckCamera").get_component<vehicle::CarCamera>();
    EXPECT_LT(Vector3::distance(object("TruckCamera").transform().position(), cam.wanted_position()), 0.1f);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

}  // namespace
