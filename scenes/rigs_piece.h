// Scene piece: the player's three rigs (firefighter, fire trucks, helicopter), each with its camera and its
// on-screen controls, as the gameplay scene authors them for the rig switcher.
//
// World objects have their origin where they touch the ground (feet, wheels, skids), so a rig placed on a
// spawn point at ground level stands on it; what is drawn is a Shape on a child ("FirefighterModel",
// "Fuselage"; a truck's "Model" is the garage's truck model), and every object carries a Shape (kind None
// when nothing is drawn). Controls are
// elements of the given canvas on its 1920x1080 reference, created in the order the caller builds, so
// panels built later cover them.
//
// Ownership: everything belongs to the scene being built; RigPieces only holds checked references. Must
// not: hold game logic, switch any rig on (every rig, camera and control set starts inactive), or read the
// store. The firefighter's input component is added elsewhere.
#pragma once

#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/media/animation.h"
#include "game/world/helicopter_controller.h"
#include "game/world/look_at_target_controller.h"
#include "game/world/ui_pointer_handler.h"
#include "kits/character/character.h"
#include "kits/touch/touch_input.h"
#include "kits/vehicle/vehicle.h"

namespace scenes {

// Key codes of the firefighter's two rotate buttons (turn right, turn left while walking is off).
inline constexpr int kRotateRightKey = 114;  // R
inline constexpr int kRotateLeftKey = 101;   // E
// The helicopter's body: mass (kg), drag and angular drag (per second); see build_helicopter.
inline constexpr float kHelicopterMass = 2500;
inline constexpr float kHelicopterDrag = 1;
inline constexpr float kHelicopterAngularDrag = 1.5f;
// Trucks build_player_rigs makes at most.
inline constexpr int kMaxTrucks = 8;

// The helicopter's six hold buttons, in the order RigPieces::helicopter_buttons holds them. On the canvas
// they are "Btn_Heli_Up" and "Btn_Heli_Down" at the bottom right, "Btn_Heli_Forward", "Btn_Heli_Back",
// "Btn_Heli_Left" and "Btn_Heli_Right" as a cross at the bottom left.
enum HelicopterButton : int {
    kLiftUp = 0,
    kLiftDown,
    kForward,
    kBack,
    kLeft,
    kRight,
    kHelicopterButtonCount
};

struct RigPieces {
    // --- Firefighter
    engine::Ref<engine::SceneObject> firefighter;        // Rigidbody, CapsuleCollider, Animator, motor, Shape
    engine::Ref<engine::SceneObject> firefighter_model;  // child: the model's Animator and its drawn Shape
    engine::Ref<kits::character::CharacterMotor> motor;  // input written by the game's input component
    engine::Ref<engine::SceneObject> firefighter_camera;  // Camera tagged "MainCamera", OrbitCamera
    engine::Ref<kits::character::OrbitCamera> orbit_camera;
    engine::Ref<engine::SceneObject> firefighter_ui;  // "FirefighterControls"
    engine::Ref<kits::touch::Joystick> joystick;      // "Horizontal" / "Vertical"
    engine::Ref<kits::touch::TouchPad> look_pad;      // "Mouse X" / "Mouse Y"
    // The rotate buttons' objects: [0] R (turn right), [1] E (turn left); hidden while walking is on.
    engine::Array<engine::Ref<engine::SceneObject>> rotate_buttons;

    // --- Trucks
    engine::Array<engine::Ref<engine::SceneObject>> trucks;  // Rigidbody, BoxCollider, CarController, Shape
    engine::Ref<engine::SceneObject> truck_camera;           // Camera tagged "MainCamera", CarCamera
    engine::Ref<engine::SceneObject> truck_ui;               // "TruckControls"
    engine::Ref<kits::vehicle::MobileControls> truck_controls;

    // --- Helicopter
    // Rigidbody, BoxCollider, HelicopterController, ControlPanel, engine sound; rotors and arrow below.
    engine::Array<engine::Ref<engine::SceneObject>> helicopters;
    engine::Ref<HelicopterController> helicopter_controller;
    // The checkpoint course's arrow, a child of the helicopter; no target until a course is built.
    engine::Ref<LookAtTargetController> helicopter_arrow;
    // FollowTargetCamera; its child "HelicopterView" is the Camera tagged "MainCamera".
    engine::Ref<engine::SceneObject> helicopter_camera;
    engine::Ref<engine::SceneObject> helicopter_ui;  // "HelicopterControls", with its UIGameController
    // Indexed by HelicopterButton.
    engine::Array<engine::Ref<UIPointerHandler>> helicopter_buttons;
};

// Builds the three rigs in the scene being built (or the active scene), their controls under `canvas`,
// with `truck_count` trucks (held in 1..kMaxTrucks, with a warning line when outside). Everything it
// returns is inactive.
RigPieces build_player_rigs(engine::SceneObject& canvas, int truck_count = 3);

}  // namespace scenes
