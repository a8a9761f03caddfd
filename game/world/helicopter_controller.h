// The helicopter's flight: an engine force and a two-axis stick turned into lift, forward thrust, yaw and
// a visual tilt of the body.
//
// Input. The six hold buttons are read every physics step (Forward beats Back, Left beats Right); the
// keyboard every frame: Left Shift raises the engine force and Space lowers it; A, D, W and S (and E, a
// second backward key) give stick values of only one physics step time (about 0.02). The stick is read
// only while airborne; on the ground its last airborne values stay. The lift buttons and keys always work.
//
// Flight, every physics step with m the body's mass and y its world height:
//   lift   (0, EngineForce * (1 - clamp(y / EffectiveHeight, 0, 1)) * m, 0) along the body's up axis;
//   thrust (0, 0, max(stick.y * ForwardForce * m, 0)) along its forward axis: never backward;
//   yaw    a smoothed torque of TurnForce times the turn input, plus the hold buttons' direct torques;
//   tilt   roll and pitch eased toward TurnTiltForce and ForwardTiltForce degrees at full stick and written
//          over the body's rotation, keeping its yaw.
// The engine force is kept within 0..19 once per frame; the Lift Up button adds 0.1 per step in between.
// With gravity at 9.81 the body lifts once the force passes about 9.8 and hovers where the faded lift
// meets gravity (about 48 m at full force with the default EffectiveHeight of 100).
//
// Ground. Touching anything not named "EnvWall" grounds it; leaving any contact clears that. It starts
// grounded, so a helicopter switched on in mid-air steers only after it has touched something and left it.
//
// Owns nothing: body, rotors, sound and buttons are scene references. Must not: test them (a missing one
// ends that frame or step with one error line), or move the body other than by forces and the tilt.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/media/audio.h"
#include "engine/physics/physics.h"
#include "game/world/heli_rotor_controller.h"
#include "game/world/ui_pointer_handler.h"

class HelicopterController : public engine::Component {
  public:
    // Kept for the scene; never read.
    engine::Ref<engine::SceneObject> Arrow;
    // Engine sound; its pitch is held at 0.
    engine::Ref<engine::AudioSource> HelicopterSound;
    // The body the forces act on.
    engine::Ref<engine::Rigidbody> HelicopterModel;
    engine::Ref<HeliRotorController> MainRotorController;
    engine::Ref<HeliRotorController> SubRotorController;
    // Yaw gain and its smoothing rate, per second.
    float TurnForce = 3;
    // Forward thrust per unit mass at full stick, m/s^2.
    float ForwardForce = 10;
    // Pitch at full forward stick, degrees.
    float ForwardTiltForce = 20;
    // Roll at full turn stick, degrees.
    float TurnTiltForce = 30;
    // World height at which lift has faded to nothing, m.
    float EffectiveHeight = 100;
    // Turn scaling while moving forward.
    float turnTiltForcePercent = 1.5f;
    // Base of the direct yaw torques, per unit mass.
    float turnForcePercent = 1.3f;

    // Engine force: lift per unit mass at the ground, m/s^2 (0..19 after each frame).
    float EngineForce() const { return _engineForce; }
    void EngineForce(float value) { _engineForce = value; }

    // Stick: x turn, y forward, each -1..1.
    engine::Vector2 hMove;
    // Current roll (x) and pitch (y), degrees.
    engine::Vector2 hTilt;
    // Smoothed yaw torque per unit mass.
    float hTurn = 0;
    // True while resting on something.
    bool IsOnGround = true;

    engine::Ref<UIPointerHandler> LiftUp;
    engine::Ref<UIPointerHandler> LiftDown;
    engine::Ref<UIPointerHandler> Farword;
    engine::Ref<UIPointerHandler> Back;
    engine::Ref<UIPointerHandler> Left;
    engine::Ref<UIPointerHandler> Right;

    // Raw forward and turn input, written by the buttons each step and the keys each frame.
    float tempY = 0;
    float tempX = 0;

    // That button's Values.
    int GetInput(UIPointerHandler& UI) const { return UI.Values; }
    // Engine force up by 0.1 / down by 0.12 (never below 0); for bindings.
    void OnLiftUp();
    void OnLiftDown();

    // The per-step button handlers, in the order the step runs them.
    void OnFarword();
    void OnBack();
    void OnLeft();
    void OnRight();
    void OnHeliUp();
    void OnHeliDown();

    // Rotor speeds, sound, engine keys, stick keys, stick.
    void on_frame() override;
    // The six handlers, then lift, move and tilt.
    void on_physics_step() override;
    void on_contact_enter(const engine::Contact& contact) override;
    void on_contact_exit(const engine::Contact& contact) override;

  private:
    void LiftProcess();
    void MoveProcess();
    void TiltProcess();

    float _engineForce = 0;
};
