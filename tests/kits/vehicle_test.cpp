/*
 * Drives the car controller, follow camera, process-wide control scheme and on-screen controls
 * through a simulated engine, checking the results frame by frame. Car tests write throttle, brake
 * and steer, or touch axes the controller turns into those inputs, then step the engine and read
 * back speed, heading and position. The controls tests press buttons or drag sliders, which feed
 * the same touch axes; the last of them runs the whole path from button to moving truck. The
 * control scheme is global state that outlives an engine, so the fixtures hold a guard that resets
 * it. Most changes show only after a step, so the order of setting, stepping and checking matters.
 */
#include "kits/vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "kits/touch/touch_input.h"
#include "support/engine_fixture.h"
#include "support/physics_fixture.h"

namespace vehicle = kits::vehicle;
namespace touch = kits::touch;
using engine::Quaternion;
using engine::Vector3;
using vehicle::ControlScheme;

using testing_support::finite;
using testing_support::flat_distance;
using testing_support::heading;
using testing_support::kFrame;

namespace {

// Every test leaves the process-wide scheme as a fresh process has it.
class SchemeGuard {
  public:
    // Being a destructor, the reset also runs when a failed ASSERT leaves the test body early, so
    // one failing test does not pass its scheme on to the next.
    ~SchemeGuard() { vehicle::set_control_scheme(ControlScheme::TouchButtons); }
};

// A 1 km square ground box whose top is at y = 0 and a fire-truck-sized box standing on it, its origin at
// the bottom.
class CarTest : public testing_support::GroundTest {
  protected:
    CarTest() : GroundTest(1000) {
        truck_ = &make_truck("Truck", {0, 0, 0});
        engine_.run_seconds(0.2, kFrame);  // settle on the ground
    }

    // The collider is 3 high and centred 1.5 above the origin, so its bottom face lies exactly at
    // the object's position. A truck standing on the ground therefore has y = 0, which drive_to
    // checks each frame.
    engine::SceneObject& make_truck(const std::string& name, Vector3 at) {
        engine::SceneObject& o = testing_support::make_body(name, at, 8000);
        o.add_component<engine::BoxCollider>(Vector3{2.5f, 3, 8}, Vector3{0, 1.5f, 0});
        o.add_component<vehicle::CarController>();
        return o;
    }

    // These accessors dereference without a check, so they hold only while truck_ is alive and has
    // both components. A test that destroys the truck must not call them afterwards.
    vehicle::CarController& car() { return *truck_->get_component<vehicle::CarController>(); }
    engine::Rigidbody& body() { return *truck_->get_component<engine::Rigidbody>(); }
    engine::Transform& pose() { return truck_->transform(); }

    // Drives like a player: full throttle while far, steering toward the goal, then full brake once the
    // stopping distance is reached; stops steering the last few metres. Returns false when it never
    // came to rest within `seconds`. Checks every frame that the truck stays finite and on the ground.
    bool drive_to(Vector3 goal, double seconds) {
        // Once set, this stays set for the rest of the drive. The stopping distance shrinks as the
        // truck slows, so testing it afresh each frame could switch back to full throttle halfway
        // through braking.
        bool braking = false;
        for (double t = 0; t < seconds; t += kFrame) {
            const Vector3 p = pose().position();
            EXPECT_TRUE(finite(p)) << "at " << t << " s";
            EXPECT_NEAR(p.y, 0.0f, 0.1f) << "left the ground at " << t << " s";
            // The height is left out, so small vertical movements of the truck change neither the
            // distance nor the steering.
            const Vector3 to_goal{goal.x - p.x, 0, goal.z - p.z};
            const float distance = to_goal.magnitude();
            const Vector3 f = pose().forward();
            // The cross product of up and forward is the truck's right, so this is the sine of the
            // angle to the goal: positive to the right, negative to the left. With forward (0,0,1)
            // and a goal along (1,0,0) it is 1.
            const float side = Vector3::dot(Vector3::cross(Vector3::up(), f), to_goal.normalized());
            const float ahead = Vector3::dot(f, to_goal.normalized());
            // The factor 3 gives full lock once the sine passes 1/3, about 19 degrees off course,
            // and eases off below that. A goal behind always steers full right, because there the
            // sine falls to zero straight astern and would leave the truck driving away from it.
            // Within 4 m the direction to the goal swings quickly, so steering is dropped.
            car().steer =
                distance > 4 ? engine::mathf::clamp((ahead < 0 ? 1.0f : side) * 3.0f, -1.0f, 1.0f) : 0.0f;
            const float v = car().speed();
            // Distance covered while slowing evenly to zero, v² / 2a. If the brake strength were
            // 8, a truck at 16 m/s would need 256 / 16 = 16 m and start braking 16.5 m out, given
            // the half metre of margin below.
            const float stopping = v * v / (2 * car().brake_strength);
            // The heading must be within about 26 degrees of the goal (cosine 0.9). Without that a
            // truck still circling round towards a near goal would brake while pointing elsewhere
            // and stop short of it.
            if (!braking && distance < stopping + 0.5f && ahead > 0.9f) braking = true;
            car().throttle = braking ? 0.0f : 1.0f;
            car().brake = braking ? 1.0f : 0.0f;
            if (braking && std::fabs(v) < 0.01f) return true;
            engine_.step(kFrame);
        }
        return false;
    }

    SchemeGuard guard_;
    engine::SceneObject* truck_ = nullptr;
};

TEST_F(CarTest, DrivesToAPointAndStopsThere) {
    struct Case {
        const char* name;
        Vector3 goal;
    };
    // The four goals cover each branch of the steering: no correction, right, left, and the
    // full-lock turn for a goal behind.
    const std::vector<Case> cases = {
        {"straight ahead", {0, 0, 60}},
        {"ahead to the right", {30, 0, 50}},
        {"ahead to the left", {-25, 0, 35}},
        {"behind", {10, 0, -30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one truck, so each starts by putting it back at the origin facing +z;
        // the goals are laid out relative to that pose.
        pose().set_position({0, 0, 0});
        pose().set_rotation(Quaternion::identity());
        truck_->set_active(false);
        truck_->set_active(true);
        ASSERT_TRUE(drive_to(c.goal, 40)) << "still moving at " << pose().position();
        EXPECT_LT(flat_distance(pose().position(), c.goal), 3.0f);
        // Stays stopped with the brake released.
        car().brake = 0;
        engine_.run_seconds(1.0, kFrame);
        EXPECT_LT(body().velocity().magnitude(), 0.05f);
        EXPECT_LT(flat_distance(pose().position(), c.goal), 3.0f);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(CarTest, ThrottleReachesTheTopSpeedInTheTimeTheAccelerationGives) {
    car().throttle = 1;
    engine_.run_seconds(2.0, kFrame);
    // 6 m/s^2 for 2 s: friction with the ground is handed back, so the acceleration is what it says.
    EXPECT_NEAR(car().speed(), 12.0f, 0.6f);
    // Six seconds at 6 m/s² would give 36 m/s if nothing held it back, so by now the truck must
    // have met its limit of 20.
    engine_.run_seconds(4.0, kFrame);
    EXPECT_NEAR(car().speed(), car().top_speed, 0.3f);
    EXPECT_LE(car().speed(), car().top_speed + 0.1f);

    // Less than full throttle aims at that share of the top speed, from above as from below.
    car().throttle = 0.8f;
    // The truck comes down to 0.8 * 20 = 16 from full speed. Below, it is first braked to a
    // standstill so that half throttle has to climb to 0.5 * 20 = 10 from underneath.
    engine_.run_seconds(5.0, kFrame);
    EXPECT_NEAR(car().speed(), 16.0f, 0.3f);
    car().throttle = 0;
    car().brake = 1;
    engine_.run_seconds(2.0, kFrame);
    ASSERT_NEAR(car().speed(), 0.0f, 0.01f);
    car().brake = 0;
    car().throttle = 0.5f;
    engine_.run_seconds(5.0, kFrame);
    EXPECT_NEAR(car().speed(), 10.0f, 0.3f);

    // Reverse is slower.
    car().throttle = 0;
    // Reverse is tried from a standstill, so the three seconds measure the backward run alone and
    // not the time needed to shed forward speed.
    car().brake = 1;
    engine_.run_seconds(2.0, kFrame);
    car().brake = 0;
    car().throttle = -1;
    engine_.run_seconds(3.0, kFrame);
    EXPECT_NEAR(car().speed(), -car().reverse_speed, 0.3f);
    EXPECT_TRUE(car().grounded());
}

TEST_F(CarTest, SteeringTurnsOnlyWhileMovingAndFasterWhenFaster) {
    car().steer = 1;
    engine_.run_seconds(1.0, kFrame);
    EXPECT_NEAR(heading(pose()), 0.0f, 0.1f) << "no turning on the spot";

    // Six seconds of straight driving let the speed settle before the wheel is turned, then the
    // heading change over 0.2 s is scaled to degrees per second. Taking the difference with
    // delta_angle keeps it right when the heading wraps past a full circle, which matters for the
    // second call since the truck is already turned.
    auto yaw_rate_at = [&](float speed) {
        car().steer = 0;
        car().throttle = speed / car().top_speed;
        engine_.run_seconds(6.0, kFrame);
        car().steer = 1;
        const float before = heading(pose());
        engine_.run_seconds(0.2, kFrame);
        return engine::mathf::delta_angle(before, heading(pose())) / 0.2f;
    };
    const float slow = yaw_rate_at(4);
    const float fast = yaw_rate_at(10);
    EXPECT_GT(slow, 10.0f) << "positive steer turns right";
    // Turning rate grows in proportion to speed, so 10 against 4 m/s would ideally give 2.5 times
    // the rate. The factor 1.8 leaves room for the short measuring window.
    EXPECT_GT(fast, slow * 1.8f);
    // A car of 4 m wheelbase with wheels at 30 degrees turns at v * tan(30) / 4 rad/s.
    EXPECT_NEAR(fast, 10 * std::tan(30 * engine::mathf::kDeg2Rad) / 4 * engine::mathf::kRad2Deg, 12.0f);
    // It never tips, however hard it turns.
    EXPECT_NEAR(pose().up().y, 1.0f, 1e-4f);
}

TEST_F(CarTest, SidewaysSlidingIsTakenAwaySoItFollowsItsNose) {
    // The velocity is written straight to the body, which gives a slide that throttle and steering
    // alone would not produce.
    body().set_velocity({8, 0, 10});  // 8 m/s sideways, 10 m/s forward
    engine_.run_seconds(0.5, kFrame);
    const Vector3 v = body().velocity();
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    EXPECT_GT(v.z, 8.0f);
    // Coasting slows it down by the rolling drag and nothing else.
    const float before = car().speed();
    engine_.run_seconds(2.0, kFrame);
    EXPECT_NEAR(before - car().speed(), 2 * car().rolling_drag, 0.3f);
}

TEST_F(CarTest, BadInputsNeverMakeItFasterOrNotANumber) {
    struct Case {
        const char* name;
        float throttle, brake, steer;
        float max_speed;
    };
    // The cases run on one truck without a reset, so their order counts. The NaN case comes first,
    // while the truck is at rest, and its limit of 0.1 means that NaN input must not set it
    // moving. The others may reach the ordinary top speed of 20 plus a small tolerance, but no
    // more.
    const std::vector<Case> cases = {
        {"NaN everywhere", NAN, NAN, NAN, 0.1f},
        {"throttle past one", 50, 0, 0, 20.1f},
        {"negative brake", 1, -5, INFINITY, 20.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car().throttle = c.throttle;
        car().brake = c.brake;
        car().steer = c.steer;
        // Checked after every step and not just at the end, since a single bad frame could be
        // hidden by a later one. ASSERT ends the test at the first non-finite value, as nothing
        // after it would mean much.
        for (int i = 0; i < 300; ++i) {
            engine_.step(kFrame);
            ASSERT_TRUE(finite(pose().position()));
            ASSERT_TRUE(finite(body().velocity()));
            EXPECT_LE(std::fabs(car().speed()), c.max_speed);
        }
    }
}

TEST_F(CarTest, ReadsTheTouchAxesWhenAsked) {
    car().reads_touch_input = true;
    touch::set_axis(touch::kVertical, 1);
    engine_.run_seconds(2.0, kFrame);
    EXPECT_GT(car().speed(), 10.0f);
    EXPECT_FLOAT_EQ(car().throttle, 1.0f);
    // Backward while rolling forward brakes ...
    touch::set_axis(touch::kVertical, -1);
    // At 6 m/s² the truck is doing about 12 m/s when the axis flips, so 0.2 s later it is still
    // rolling forward and the backward axis must come out as brake, not as reverse throttle.
    engine_.run_seconds(0.2, kFrame);
    EXPECT_FLOAT_EQ(car().brake, 1.0f);
    EXPECT_FLOAT_EQ(car().throttle, 0.0f);
    engine_.run_seconds(2.0, kFrame);
    // ... and once stopped, reverses.
    EXPECT_LT(car().speed(), -1.0f);
    EXPECT_FLOAT_EQ(car().throttle, -1.0f);
    touch::set_axis(touch::kVertical, 0);
    touch::set_axis(touch::kHorizontal, -1);
    // With reads_touch_input set, the controller overwrites its own steer field from the
    // horizontal axis while frames run, so the field is read only after stepping.
    engine_.run_frames(2, kFrame);
    EXPECT_FLOAT_EQ(car().steer, -1.0f);
}

TEST_F(CarTest, InTheAirItKeepsItsVelocityAndCannotSteer) {
    // Placed 40 m to the side so that it cannot touch the fixture's truck. From 6 m up, 0.3 s of
    // earth-like gravity is a drop of under half a metre, so it is still clear of the ground when
    // checked.
    engine::SceneObject& high = make_truck("High", {40, 6, 0});
    auto& c = *high.get_component<vehicle::CarController>();
    auto& b = *high.get_component<engine::Rigidbody>();
    b.set_velocity({0, 0, 5});
    c.throttle = 1;
    c.steer = 1;
    engine_.run_seconds(0.3, kFrame);
    EXPECT_FALSE(c.grounded());
    EXPECT_NEAR(b.velocity().z, 5.0f, 1e-3f);
    EXPECT_NEAR(heading(high.transform()), 0.0f, 1e-3f);
}

TEST_F(CarTest, WithoutABodyItWarnsOnceAndDoesNothing) {
    engine::SceneObject& o = engine::create_object("Loose");
    o.add_component<vehicle::CarController>().throttle = 1;
    engine_.run_seconds(0.5, kFrame);
    EXPECT_EQ(o.transform().position(), Vector3::zero());
    // The controller runs for many frames here, so a count of one shows that the warning is not
    // repeated each frame.
    EXPECT_EQ(engine::console::count(engine::console::Level::Warning), 1u);
}

// --- CarCamera ---------------------------------------------------------------------------------------------

TEST_F(CarTest, TheCameraFollowsTheActiveCarFromBehind) {
    engine::SceneObject& spare = make_truck("Spare", {20, 0, 0});
    spare.transform().set_rotation(Quaternion::euler(0, 90, 0));
    engine::SceneObject& cam_object = engine::create_object("CarCamera");
    // The object is kept off until its targets are filled in, because the camera takes its
    // starting place when it is switched on. Activated first, it would have no car to stand
    // behind.
    cam_object.set_active(false);
    auto& cam = cam_object.add_component<vehicle::CarCamera>();
    cam.targets.push_back(truck_->transform());
    cam.targets.push_back(spare.transform());

    // The first car is off, so it comes on behind the second, looking at it.
    truck_->set_active(false);
    cam_object.set_active(true);
    Vector3 p = cam_object.transform().position();
    // The spare is turned 90 degrees and faces +x, so behind it means a smaller x: 20 minus the
    // follow distance, with z unchanged.
    EXPECT_NEAR(p.x, 20.0f - cam.distance, 1e-3f);
    EXPECT_NEAR(p.y, cam.height, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    const Vector3 look = Vector3{20, cam.look_height, 0} - p;
    EXPECT_NEAR(Vector3::dot(cam_object.transform().forward(), look.normalized()), 1.0f, 1e-4f);

    // It moves there smoothly: a share of the way each frame, all of it given time.
    truck_->set_active(true);
    // Both cars are active now, and the one earlier in the list wins.
    ASSERT_EQ(cam.current_target(), &truck_->transform());
    engine_.step(kFrame);
    const float after_one = Vector3::distance(cam_object.transform().position(), cam.wanted_position());
    // After a single frame the camera must still be well short of its goal; a camera that jumped
    // there would fail here, while one that never arrived fails after the two seconds below.
    EXPECT_GT(after_one, 5.0f);
    engine_.run_seconds(2.0, kFrame);
    EXPECT_LT(Vector3::distance(cam_object.transform().position(), cam.wanted_position()), 0.01f);
    p = cam_object.transform().position();
    EXPECT_NEAR(p.z, -cam.distance, 0.01f);

    // With no car left it stays put.
    engine::destroy(*truck_);
    engine::destroy(spare);
    engine_.run_frames(3, kFrame);
    EXPECT_EQ(cam_object.transform().position(), p);
}

// A truck backed up to a wall: the camera stays on this side of it, and goes back out once the truck leaves.
TEST_F(CarTest, TheCameraComesInBeforeAWallBehindTheCar) {
    engine::SceneObject& wall = engine::create_object("Wall");
    wall.set_layer(engine::layer_by_name("Building"));
    // The wall is 1 thick and centred on z = -7, so its near face is at -6.5. The truck's box ends
    // at z = -4, which leaves a gap of 2.5 for the camera.
    wall.transform().set_position({0, 5, -7});
    wall.add_component<engine::BoxCollider>(Vector3{30, 10, 1});
    engine::SceneObject& cam_object = engine::create_object("CarCamera");
    cam_object.set_active(false);
    auto& cam = cam_object.add_component<vehicle::CarCamera>();
    cam.targets.push_back(truck_->transform());
    // Only layers in this mask hold the camera back, so the wall's layer set above has to be among
    // them.
    cam.obstacles = engine::layer_mask({"Building"});

    cam_object.set_active(true);
    const float wall_front = -6.5f;
    // Checked before any frame has run: the wall must already count in the first placement, not
    // just in the smoothed movement that follows.
    EXPECT_GT(cam_object.transform().position().z, wall_front) << "never inside or behind the wall";
    EXPECT_NEAR(cam_object.transform().position().z, wall_front + cam.clearance * 0.8f, 0.2f)
        << "just in front of it";
    engine_.run_seconds(1.0, kFrame);
    EXPECT_GT(cam_object.transform().position().z, wall_front);
    const Vector3 look = pose().position() + Vector3{0, cam.look_height, 0};
    EXPECT_NEAR(Vector3::dot(cam_object.transform().forward(),
                             (look - cam_object.transform().position()).normalized()),
                1.0f, 1e-3f)
        << "still looking at the truck";

    // Moved away from the wall, the view goes back to its full distance behind.
    pose().set_position({0, 0, 20});
    engine_.run_seconds(3.0, kFrame);
    EXPECT_LT(Vector3::distance(cam_object.transform().position(), cam.wanted_position()), 0.05f);

    // Without obstacle layers the wall does not count.
    pose().set_position({0, 0, 0});
    cam.obstacles = 0;
    // snap places the camera at once, so no frames are needed before the check, and the full
    // distance can be expected although the wall is still standing there.
    cam.snap();
    EXPECT_NEAR(cam_object.transform().position().z, -cam.distance, 0.05f);
}

// --- Control scheme ----------------------------------------------------------------------------------------

TEST(ControlSchemeTest, IsProcessWideAndRefusesNumbersOutsideTheThree) {
    SchemeGuard guard;
    // This holds only if the tests that ran earlier in the process put the scheme back, which is
    // what the guard is for.
    EXPECT_EQ(vehicle::control_scheme(), ControlScheme::TouchButtons);
    struct Case {
        int number;
        bool taken;
        ControlScheme after;  // starting from Tilt
    };
    const std::vector<Case> cases = {
        {0, true, ControlScheme::TouchButtons},  {1, true, ControlScheme::Tilt},
        {2, true, ControlScheme::SteeringWheel}, {3, false, ControlScheme::Tilt},
        {-1, false, ControlScheme::Tilt},        {INT32_MIN, false, ControlScheme::Tilt},
    };
    for (const Case& c : cases) {
        // Going back to Tilt before each number makes a refusal visible as an unchanged value.
        // Number 1 maps to Tilt itself, so there only the return value tells acceptance from
        // refusal.
        ASSERT_TRUE(vehicle::set_control_scheme(ControlScheme::Tilt));
        EXPECT_EQ(vehicle::set_control_scheme(c.number), c.taken) << c.number;
        EXPECT_EQ(vehicle::control_scheme(), c.after) << c.number;
    }
    vehicle::set_control_scheme(ControlScheme::Tilt);
    // A cast can carry a number that no enumerator has, so the overload taking the enum has to
    // check its range as well.
    EXPECT_FALSE(vehicle::set_control_scheme(static_cast<ControlScheme>(7)));
    EXPECT_EQ(vehicle::control_scheme(), ControlScheme::Tilt);

    // It outlives a scene load and the engine itself.
    {
        engine::Engine e;
        e.register_scene("A", [] { engine::create_object("InA"); });
        e.register_scene("B", [] { engine::create_object("InB"); });
        ASSERT_TRUE(e.open_scene("A"));
        vehicle::set_control_scheme(ControlScheme::SteeringWheel);
        e.load_scene("B");
        // The step after load_scene lets the change of scene go through before the active scene is
        // checked.
        e.step(kFrame);
        ASSERT_EQ(e.active_scene_name(), "B");
        EXPECT_EQ(vehicle::control_scheme(), ControlScheme::SteeringWheel);
    }
    engine::Engine next;
    EXPECT_EQ(vehicle::control_scheme(), ControlScheme::SteeringWheel);
}

// --- On-screen controls ------------------------------------------------------------------------------------

class MobileControlsTest : public testing_support::EngineTest {
  protected:
    // Members are built in the order they are declared, and the controls are created on the
    // canvas, so canvas_ has to stay above controls_.
    engine::SceneObject& canvas_ = engine::ui::create_canvas("Canvas").object();
    vehicle::MobileControls& controls_ = vehicle::create_mobile_controls(canvas_, "TruckControls");
    SchemeGuard guard_;

    // The path starts from the controls' root, as in "Tilt/Brake". A wrong path throws with its
    // name in the message, so the test fails there and not on a null pointer.
    engine::SceneObject& part(const std::string& path) {
        engine::Transform* t = controls_.transform().find(path);
        if (!t) throw std::runtime_error("no " + path);
        return t->object();
    }
    // The sets shown, by name.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const char* name : {"TouchButtons", "Tilt", "SteeringWheel"})
            if (part(name).active_in_hierarchy()) out.push_back(name);
        return out;
    }
};

TEST_F(MobileControlsTest, ShowsOnlyTheSetOfTheCurrentScheme) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(shown(), Names{"TouchButtons"}) << "before the first frame";
    struct Case {
        ControlScheme scheme;
        const char* set;
    };
    // The wheel comes first because the touch buttons are already showing, so each round is a real
    // change of set. The switch is picked up during a step, hence one frame before each check.
    for (const Case c :
         {Case{ControlScheme::SteeringWheel, "SteeringWheel"}, Case{ControlScheme::Tilt, "Tilt"},
          Case{ControlScheme::TouchButtons, "TouchButtons"}}) {
        vehicle::set_control_scheme(c.scheme);
        engine_.step(kFrame);
        EXPECT_EQ(shown(), Names{c.set});
        EXPECT_EQ(controls_.set_for(c.scheme)->name(), c.set);
    }
    // Switched off and on again under another scheme, it shows the new set at once.
    controls_.object().set_active(false);
    vehicle::set_control_scheme(ControlScheme::Tilt);
    // No step follows: being switched on must itself bring the visible set up to date.
    controls_.object().set_active(true);
    EXPECT_EQ(shown(), Names{"Tilt"});
    // Every control is drawn and placed on the canvas.
    for (const char* path : {"TouchButtons/SteerLeft", "TouchButtons/Accelerate", "Tilt/TiltSlider",
                             "Tilt/Brake", "SteeringWheel/Wheel"}) {
        EXPECT_NE(part(path).get_component<engine::Image>(), nullptr) << path;
        EXPECT_FALSE(part(path).get_component<engine::UiRect>()->rect().empty()) << path;
    }
}

TEST_F(MobileControlsTest, EachSetFeedsTheAxesAndHidingItLetsGo) {
    // Touch buttons.
    ASSERT_TRUE(engine::ui::pointer_down(part("TouchButtons/Accelerate")));
    ASSERT_TRUE(engine::ui::pointer_down(part("TouchButtons/SteerLeft")));
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kVertical), 1.0f);
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kHorizontal), -1.0f);
    // A change of scheme hides the held buttons, which lets go of the axes.
    vehicle::set_control_scheme(ControlScheme::SteeringWheel);
    engine_.step(kFrame);
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kVertical), 0.0f);
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kHorizontal), 0.0f);

    // The wheel turns only "Horizontal"; the pedals give "Vertical".
    auto& wheel = *part("SteeringWheel/Wheel").get_component<touch::Joystick>();
    // The drag has a vertical part of 0.9 on purpose. If the wheel passed it on, "Vertical" would
    // not be the -1 that the brake pedal gives.
    ASSERT_TRUE(wheel.set_drag({0.6f, 0.9f}));
    ASSERT_TRUE(engine::ui::pointer_down(part("SteeringWheel/Brake")));
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kHorizontal), 0.6f);
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kVertical), -1.0f);

    // The tilt slider steers while shown and is put back level when hidden.
    vehicle::set_control_scheme(ControlScheme::Tilt);
    engine_.step(kFrame);
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kHorizontal), 0.0f);
    auto& tilt = *part("Tilt/TiltSlider").get_component<vehicle::TiltSteering>();
    ASSERT_TRUE(tilt.set_tilt(-0.4f));
    engine_.step(kFrame);
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kHorizontal), -0.4f);
    // An out-of-range tilt is accepted and clamped, so 3 becomes 1, unlike an out-of-range scheme
    // number, which is refused.
    EXPECT_TRUE(tilt.set_tilt(3));
    EXPECT_FLOAT_EQ(tilt.tilt(), 1.0f);
    vehicle::set_control_scheme(ControlScheme::TouchButtons);
    engine_.step(kFrame);
    EXPECT_FLOAT_EQ(touch::get_axis(touch::kHorizontal), 0.0f);
    EXPECT_FLOAT_EQ(tilt.tilt(), 0.0f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(MobileControlsTest, TheTouchButtonsDriveACar) {
    testing_support::make_ground(200);
    engine::SceneObject& truck = engine::create_object("Truck");
    truck.add_component<engine::Rigidbody>().set_mass(8000);
    truck.add_component<engine::BoxCollider>(Vector3{2.5f, 3, 8}, Vector3{0, 1.5f, 0});
    auto& car = truck.add_component<vehicle::CarController>();
    car.reads_touch_input = true;
    engine_.run_seconds(0.2, kFrame);

    ASSERT_TRUE(engine::ui::pointer_down(part("TouchButtons/Accelerate")));
    engine_.run_seconds(2.0, kFrame);
    EXPECT_GT(car.speed(), 10.0f);
    // Pointer 1 stands for a second finger; the first still holds the accelerator, so the truck
    // turns under power. Each release below has to name the same pointer as its press.
    ASSERT_TRUE(engine::ui::pointer_down(part("TouchButtons/SteerRight"), 1));
    engine_.run_seconds(0.3, kFrame);
    EXPECT_GT(heading(truck.transform()), 10.0f) << "turned right";
    EXPECT_LT(heading(truck.transform()), 90.0f);
    ASSERT_TRUE(engine::ui::pointer_up(part("TouchButtons/Accelerate")));
    ASSERT_TRUE(engine::ui::pointer_up(part("TouchButtons/SteerRight"), 1));
    ASSERT_TRUE(engine::ui::pointer_down(part("TouchButtons/Brake")));
    double stopped_after = 0;
    // Holding the brake would turn into reversing once the truck has stopped, so the loop ends
    // just above standstill. The 5 s cap turns a truck that never slows into a failed check
    // instead of an endless loop.
    while (car.speed() > 0.5f && stopped_after < 5) {
        engine_.step(kFrame);
        stopped_after += kFrame;
    }
    EXPECT_LT(stopped_after, 2.5);
    EXPECT_GT(car.brake, 0.0f);
}

}  // namespace
