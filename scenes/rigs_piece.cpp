#include "scenes/rigs_piece.h"

#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "scenes/build_helpers.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
namespace touch = kits::touch;

const Color kControlFace = Color::from_rgba8(255, 255, 255, 150);

// --- World pieces ------------------------------------------------------------------------------------

SceneObject& rig_camera(const std::string& name, Vector3 position) {
    SceneObject& o = empty_object(name, position);
    o.set_tag("MainCamera");
    o.add_component<engine::Camera>();
    return o;
}

// --- Controls ----------------------------------------------------------------------------------------

SceneObject& control_set(const std::string& name, SceneObject& canvas) {
    engine::UiRect& r = engine::ui::create_element(name, canvas);
    r.fill_parent();
    return r.object();
}

SceneObject& control(const std::string& name, SceneObject& set, Vector2 center, Vector2 size, Vector2 anchor,
                     const std::string& sprite) {
    engine::UiRect& r = element(name, set, center, size, anchor);
    r.object().add_component<engine::Image>(sprite).set_color(kControlFace);
    return r.object();
}

touch::HoldButton& hold_button(const std::string& name, SceneObject& set, Vector2 center, Vector2 anchor,
                               std::string_view axis, float value) {
    return control(name, set, center, {180, 180}, anchor, name)
        .add_component<touch::HoldButton>(std::string(axis), value);
}

// --- The three rigs ----------------------------------------------------------------------------------

void build_firefighter(RigPieces& out, SceneObject& canvas) {
    SceneObject& ff = empty_object("Firefighter", {0, 0, 0});
    put_on_layer(ff, "Player");
    auto& body = ff.add_component<engine::Rigidbody>();
    body.set_mass(80);
    body.set_constraints(engine::freeze::kRotationX | engine::freeze::kRotationZ);
    ff.add_component<engine::CapsuleCollider>(0.35f, 1.8f, 1, Vector3{0, 0.9f, 0});
    ff.add_component<engine::Animator>();
    auto& motor = ff.add_component<kits::character::CharacterMotor>();
    SceneObject& model = world_object("FirefighterModel", engine::ShapeKind::Capsule, {0.6f, 1.8f, 0.6f},
                                      Color::from_rgba8(240, 200, 40), {0, 0.9f, 0}, &ff);
    motor.animator = model.add_component<engine::Animator>();

    SceneObject& cam = rig_camera("FirefighterCamera", {0, 2.5f, -4});
    auto& orbit = cam.add_component<kits::character::OrbitCamera>();
    orbit.target = ff.transform();
    orbit.distance = 4.5f;
    orbit.height = 1.7f;
    orbit.pitch = 12;
    motor.camera = cam.transform();

    SceneObject& ui = control_set("FirefighterControls", canvas);
    // The look pad covers the right of the screen below the top bar; the other controls lie on it.
    engine::UiRect& pad_rect = engine::ui::create_element("LookPad", ui);
    pad_rect.set_anchor_min({0.5f, 0});
    pad_rect.set_anchor_max({1, 0.82f});
    auto& pad = pad_rect.object().add_component<touch::TouchPad>();
    auto& stick = control("Joystick", ui, {260, 260}, {320, 320}, kBottomLeft, "joystick")
                      .add_component<touch::Joystick>();
    auto& right = control("Btn_cc_rotate_R", ui, {-170, 200}, {170, 170}, kBottomRight, "rotate_right")
                      .add_component<touch::HoldButton>(kRotateRightKey);
    auto& left = control("Btn_cc_rotate_E", ui, {-390, 200}, {170, 170}, kBottomRight, "rotate_left")
                     .add_component<touch::HoldButton>(kRotateLeftKey);
    right.object().set_active(false);
    left.object().set_active(false);

    out.firefighter = ff.ref();
    out.firefighter_model = model.ref();
    out.motor = motor;
    out.firefighter_camera = cam.ref();
    out.orbit_camera = orbit;
    out.firefighter_ui = ui.ref();
    out.joystick = stick;
    out.look_pad = pad;
    out.rotate_buttons.push_back(right.object().ref());
    out.rotate_buttons.push_back(left.object().ref());
}

void build_trucks(RigPieces& out, SceneObject& canvas, int count) {
    const Color colors[] = {Color::from_rgba8(200, 30, 30), Color::from_rgba8(230, 110, 20),
                            Color::from_rgba8(180, 180, 190), Color::from_rgba8(150, 20, 30)};
    SceneObject& cam = rig_camera("TruckCamera", {0, 6, -12});
    auto& follow = cam.add_component<kits::vehicle::CarCamera>();
    for (int i = 0; i < count; ++i) {
        SceneObject& truck =
            empty_object("FireTruck_" + std::to_string(i + 1), {8.0f + 5.0f * static_cast<float>(i), 0, 0});
        put_on_layer(truck, "Vehicle");
        auto& body = truck.add_component<engine::Rigidbody>();
        body.set_mass(8000);
        body.set_constraints(engine::freeze::kRotationX | engine::freeze::kRotationZ);
        truck.add_component<engine::BoxCollider>(Vector3{2.5f, 3, 8}, Vector3{0, 1.5f, 0});
        truck.add_component<kits::vehicle::CarController>().reads_touch_input = true;
        world_object("Body", engine::ShapeKind::Box, {2.5f, 3, 8}, colors[i % 4], {0, 1.5f, 0}, &truck);
        truck.set_active(false);
        out.trucks.push_back(truck.ref());
        follow.targets.push_back(truck.transform());
    }
    auto& controls = kits::vehicle::create_mobile_controls(canvas, "TruckControls");
    out.truck_camera = cam.ref();
    out.truck_ui = controls.object().ref();
    out.truck_controls = controls;
}

void build_helicopter(RigPieces& out, SceneObject& canvas) {
    SceneObject& heli = empty_object("Helicopter_1", {-15, 0, 0});
    put_on_layer(heli, "Vehicle");
    heli.add_component<engine::Rigidbody>().set_mass(2500);
    heli.add_component<engine::BoxCollider>(Vector3{3, 3, 10}, Vector3{0, 1.5f, 0});
    world_object("Fuselage", engine::ShapeKind::Capsule, {3, 3, 10}, Color::from_rgba8(200, 40, 40),
                 {0, 1.5f, 0}, &heli);
    heli.set_active(false);
    out.helicopters.push_back(heli.ref());

    SceneObject& cam = rig_camera("HelicopterCamera", {0, 12, -20});
    auto& orbit = cam.add_component<kits::character::OrbitCamera>();
    orbit.target = heli.transform();
    orbit.distance = 18;
    orbit.height = 3;
    orbit.pitch = 14;
    out.helicopter_camera = cam.ref();

    // Placeholder assignments until the flight is wired: lift on its own axis, the stick on the touch axes.
    SceneObject& ui = control_set("HelicopterControls", canvas);
    out.helicopter_buttons.resize(kHelicopterButtonCount);
    out.helicopter_buttons[kLiftUp] =
        hold_button("Btn_Heli_Up", ui, {-160, 360}, kBottomRight, kHelicopterLiftAxis, 1);
    out.helicopter_buttons[kLiftDown] =
        hold_button("Btn_Heli_Down", ui, {-160, 140}, kBottomRight, kHelicopterLiftAxis, -1);
    out.helicopter_buttons[kForward] =
        hold_button("Btn_Heli_Forward", ui, {330, 370}, kBottomLeft, touch::kVertical, 1);
    out.helicopter_buttons[kBack] =
        hold_button("Btn_Heli_Back", ui, {330, 130}, kBottomLeft, touch::kVertical, -1);
    out.helicopter_buttons[kLeft] =
        hold_button("Btn_Heli_Left", ui, {150, 250}, kBottomLeft, touch::kHorizontal, -1);
    out.helicopter_buttons[kRight] =
        hold_button("Btn_Heli_Right", ui, {510, 250}, kBottomLeft, touch::kHorizontal, 1);
    out.helicopter_ui = ui.ref();
}

}  // namespace

RigPieces build_player_rigs(SceneObject& canvas, int truck_count) {
    if (truck_count < 1 || truck_count > kMaxTrucks) {
        engine::console::warning("build_player_rigs: " + std::to_string(truck_count) + " trucks held in 1.." +
                                 std::to_string(kMaxTrucks));
        truck_count = engine::mathf::clamp(truck_count, 1, kMaxTrucks);
    }
    RigPieces out;
    build_firefighter(out, canvas);
    build_trucks(out, canvas, truck_count);
    build_helicopter(out, canvas);
    for (auto* o : {&out.firefighter, &out.firefighter_camera, &out.firefighter_ui, &out.truck_camera,
                    &out.truck_ui, &out.helicopter_camera, &out.helicopter_ui})
        (*o)->set_active(false);
    return out;
}

}  // namespace scenes
