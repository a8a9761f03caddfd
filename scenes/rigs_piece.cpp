#include "scenes/rigs_piece.h"

#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/media/audio.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/world/control_panel.h"
#include "game/world/follow_target_camera.h"
#include "game/world/ui_game_controller.h"
#include "scenes/build_helpers.h"
#include "scenes/props_piece.h"
#include "scenes/truck_model_piece.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
namespace touch = kits::touch;

// --- World pieces ------------------------------------------------------------------------------------

SceneObject& rig_camera(const std::string& name, Vector3 position) {
    SceneObject& o = empty_object(name, position);
    o.set_tag("MainCamera");
    o.add_component<engine::Camera>();
    return o;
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
    // A red helmet with a dark visor: the way he faces shows from behind and from the side.
    world_object("Helmet", engine::ShapeKind::Sphere, {0.62f, 0.4f, 0.66f}, Color::from_rgba8(200, 30, 30),
                 {0, 0.78f, 0}, &model);
    world_object("Visor", engine::ShapeKind::Box, {0.42f, 0.14f, 0.06f}, Color::from_rgba8(30, 34, 44),
                 {0, 0.6f, 0.29f}, &model);

    SceneObject& cam = rig_camera("FirefighterCamera", {0, 2.5f, -4});
    auto& orbit = cam.add_component<kits::character::OrbitCamera>();
    orbit.target = ff.transform();
    orbit.distance = 4.5f;
    orbit.height = 1.7f;
    orbit.pitch = 12;
    // Inside a building the view comes in before a wall rather than showing the wall's back.
    orbit.obstacles = engine::layer_mask({"Default", "Building", "Prop"});
    motor.camera = cam.transform();

    SceneObject& ui = touch::control_set(canvas, "FirefighterControls");
    // The look pad covers the right of the screen below the top bar; the other controls lie on it.
    engine::UiRect& pad_rect = engine::ui::create_element("LookPad", ui);
    pad_rect.set_anchor_min({0.5f, 0});
    pad_rect.set_anchor_max({1, 1});
    pad_rect.set_pivot({0.5f, 0});
    pad_rect.set_size({0, -(kBelowTopBanner + 130)});
    auto& pad = pad_rect.object().add_component<touch::TouchPad>();
    auto& stick = touch::control(ui, "Joystick", {260, 260}, {320, 320}, kBottomLeft, "joystick")
                      .add_component<touch::Joystick>();
    auto& right = touch::control(ui, "Btn_cc_rotate_R", {-170, 200}, {170, 170}, kBottomRight, "rotate_right")
                      .add_component<touch::HoldButton>(kRotateRightKey);
    auto& left = touch::control(ui, "Btn_cc_rotate_E", {-390, 200}, {170, 170}, kBottomRight, "rotate_left")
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
    SceneObject& cam = rig_camera("TruckCamera", {0, 6, -12});
    auto& follow = cam.add_component<kits::vehicle::CarCamera>();
    // Backed up to the station or a wall, the view comes in before it (not lamp posts: it would jump).
    follow.obstacles = engine::layer_mask({"Building"});
    for (int i = 0; i < count; ++i) {
        SceneObject& truck =
            empty_object("FireTruck_" + std::to_string(i + 1), {8.0f + 5.0f * static_cast<float>(i), 0, 0});
        put_on_layer(truck, "Vehicle");
        auto& body = truck.add_component<engine::Rigidbody>();
        body.set_mass(8000);
        body.set_constraints(engine::freeze::kRotationX | engine::freeze::kRotationZ);
        truck.add_component<engine::BoxCollider>(Vector3{2.5f, 3, 8}, Vector3{0, 1.5f, 0});
        truck.add_component<kits::vehicle::CarController>().reads_touch_input = true;
        // Drawn as the truck the garage shows, on the footprint of its collider.
        build_truck_model("Model", i, {0, 0, 0}, 0, &truck);
        add_truck_rescue(truck);
        truck.set_active(false);
        out.trucks.push_back(truck.ref());
        follow.targets.push_back(truck.transform());
    }
    auto& controls = kits::vehicle::create_mobile_controls(canvas, "TruckControls");
    out.truck_camera = cam.ref();
    out.truck_ui = controls.object().ref();
    out.truck_controls = controls;
}

// A drawn part of the helicopter: a shape on a child, no collider.
SceneObject& part(const std::string& name, engine::ShapeKind kind, Vector3 size, Color color, Vector3 at,
                  SceneObject& parent, Vector3 euler = {}) {
    SceneObject& o = world_object(name, kind, size, color, at, &parent);
    o.transform().set_local_euler_angles(euler);
    return o;
}

// A rotor: a blade on the rotor object and a second one across it on a child, both turned by the rotor.
HeliRotorController& rotor(const std::string& name, Vector3 at, Vector3 blade, Vector3 cross,
                           HeliRotorController::Axis axis, SceneObject& heli) {
    const Color metal = Color::from_rgba8(40, 40, 44);
    SceneObject& r = part(name, engine::ShapeKind::Box, blade, metal, at, heli);
    part(name + "Blade", engine::ShapeKind::Box, cross, metal, {}, r);
    auto& spin = r.add_component<HeliRotorController>();
    spin.RotateAxis = axis;
    return spin;
}

UIPointerHandler& heli_button(const std::string& name, const std::string& label, SceneObject& set,
                              Vector2 center, Vector2 anchor) {
    SceneObject& b = touch::control(set, name, center, {180, 180}, anchor, name);
    text("Label", b, label, {0, 0}, {170, 80}, 40);
    return b.add_component<UIPointerHandler>();
}

void build_helicopter(RigPieces& out, SceneObject& canvas) {
    const Color red = Color::from_rgba8(200, 40, 40);
    SceneObject& heli = empty_object("Helicopter_1", {-15, 0, 0});
    put_on_layer(heli, "Vehicle");
    // Every flight force is per unit mass, so the mass only matters against other bodies. Drag 1 gives a
    // cruise of about 14 m/s and damps the climb; angular drag 1.5 holds the turn near 30 degrees a second
    // to the left and 50 to the right (the right button adds its own torque) in a hover. Roll and pitch
    // are the controller's tilt alone, so contacts never tip the body over.
    auto& body = heli.add_component<engine::Rigidbody>();
    body.set_mass(kHelicopterMass);
    body.set_drag(kHelicopterDrag);
    body.set_angular_drag(kHelicopterAngularDrag);
    body.set_constraints(engine::freeze::kRotationX | engine::freeze::kRotationZ);
    // The cabin only: the tail boom stays out of the turning inertia.
    heli.add_component<engine::BoxCollider>(Vector3{2.4f, 2.4f, 6}, Vector3{0, 1.2f, 0});
    part("Fuselage", engine::ShapeKind::Capsule, {2.6f, 6.4f, 2.6f}, red, {0, 1.35f, 0}, heli, {90, 0, 0});
    part("TailBoom", engine::ShapeKind::Box, {0.5f, 0.5f, 5}, red, {0, 1.9f, -5}, heli);
    part("TailFin", engine::ShapeKind::Box, {0.2f, 1.4f, 1}, red, {0, 2.6f, -7.2f}, heli);
    for (float x : {-1.1f, 1.1f})
        part(x < 0 ? "SkidLeft" : "SkidRight", engine::ShapeKind::Box, {0.15f, 0.15f, 4.5f},
             Color::from_rgba8(60, 60, 64), {x, 0.08f, 0}, heli);
    auto& main_rotor = rotor("MainRotor", {0, 2.75f, 0}, {11, 0.08f, 0.45f}, {0.45f, 0.08f, 11},
                             HeliRotorController::Axis::Y, heli);
    auto& tail_rotor = rotor("TailRotor", {0.35f, 1.9f, -7.3f}, {0.08f, 2, 0.3f}, {0.08f, 0.3f, 2},
                             HeliRotorController::Axis::X, heli);

    // The course's arrow rides in front of the cabin, where the camera behind sees it.
    SceneObject& arrow = part("Arrow", engine::ShapeKind::Box, {0.3f, 0.3f, 2.4f},
                              Color::from_rgba8(250, 210, 30), {0, 3.8f, 2.5f}, heli);
    part("ArrowHead", engine::ShapeKind::Box, {1, 0.3f, 0.6f}, Color::from_rgba8(250, 210, 30), {0, 0, 1.2f},
         arrow);
    auto& look = arrow.add_component<LookAtTargetController>();

    auto& sound = heli.add_component<engine::AudioSource>(engine::make_clip("HelicopterEngine", 4));
    sound.set_loop(true);
    sound.set_play_on_wake(true);
    auto& flight = heli.add_component<HelicopterController>();
    flight.Arrow = arrow.ref();
    flight.HelicopterSound = sound;
    flight.HelicopterModel = body;
    flight.MainRotorController = main_rotor;
    flight.SubRotorController = tail_rotor;
    heli.add_component<ControlPanel>();
    heli.set_active(false);
    out.helicopters.push_back(heli.ref());
    out.helicopter_controller = flight;
    out.helicopter_arrow = look;

    // The camera holder eases onto the helicopter and its heading; the view behind and above it is a child.
    SceneObject& cam = empty_object("HelicopterCamera", heli.transform().position());
    cam.add_component<FollowTargetCamera>().Target = heli.transform();
    SceneObject& view = rig_camera("HelicopterView", {});
    view.transform().set_parent(&cam.transform(), false);
    view.transform().set_local_position({0, 8, -20});
    view.transform().set_local_euler_angles({14, 0, 0});
    out.helicopter_camera = cam.ref();

    SceneObject& ui = touch::control_set(canvas, "HelicopterControls");
    out.helicopter_buttons.resize(kHelicopterButtonCount);
    out.helicopter_buttons[kLiftUp] = heli_button("Btn_Heli_Up", "UP", ui, {-160, 360}, kBottomRight);
    out.helicopter_buttons[kLiftDown] = heli_button("Btn_Heli_Down", "DOWN", ui, {-160, 140}, kBottomRight);
    out.helicopter_buttons[kForward] = heli_button("Btn_Heli_Forward", "FWD", ui, {330, 370}, kBottomLeft);
    out.helicopter_buttons[kBack] = heli_button("Btn_Heli_Back", "BACK", ui, {330, 130}, kBottomLeft);
    out.helicopter_buttons[kLeft] = heli_button("Btn_Heli_Left", "LEFT", ui, {150, 250}, kBottomLeft);
    out.helicopter_buttons[kRight] = heli_button("Btn_Heli_Right", "RIGHT", ui, {510, 250}, kBottomLeft);
    flight.LiftUp = out.helicopter_buttons[kLiftUp];
    flight.LiftDown = out.helicopter_buttons[kLiftDown];
    flight.Farword = out.helicopter_buttons[kForward];
    flight.Back = out.helicopter_buttons[kBack];
    flight.Left = out.helicopter_buttons[kLeft];
    flight.Right = out.helicopter_buttons[kRight];

    // The information panel, open when the controls first come on; it covers none of the hold buttons.
    auto& info = ui.add_component<UIGameController>();
    const engine::Ref<engine::Component> target(info);
    // Beside the UP button, below the minimap.
    info.EngineForceView = text("EngineForceView", ui, "Engine", {-400, 360}, {260, 60}, 36, kBottomRight);
    // Below the coins of the top bar.
    const float row = -(kBelowTopBanner + 250);
    engine::Button& info_button = button("Btn_Info", ui, "i", {90, row}, {100, 100}, kTopLeft);
    info_button.bind(target, "ShowInfo");
    info.InfoButton = info_button.object().ref();
    engine::Button& restart = button("Btn_HeliRestart", ui, "R", {220, row}, {100, 100}, kTopLeft);
    restart.bind(target, "RestartGame");
    info.RestartButton = restart.object().ref();
    engine::UiRect& panel = element("InfoPanel", ui, {400, -465}, {640, 280}, kTopLeft);
    panel.object().add_component<engine::Image>("window").set_color(Color::from_rgba8(36, 40, 56, 230));
    text("Title", panel.object(), "Helicopter", {0, -40}, {600, 60}, 44, kTop);
    engine::Text& how = text("HowToFly", panel.object(),
                             "Hold UP to lift off and DOWN to sink.\nFWD flies on, LEFT and RIGHT turn.\n"
                             "Follow the arrow through the rings.",
                             {0, -20}, {600, 170}, 30);
    how.set_alignment(engine::TextAlign::Left);
    button("Btn_InfoClose", panel.object(), "X", {-40, -40}, {64, 64}, kTopRight).bind(target, "HideInfo");
    info.InfoPanel = panel.object().ref();
    add_rescue_seat(heli, &ui, &cam);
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
