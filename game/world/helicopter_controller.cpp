/*
 * Turns buttons and keys into flight through two loops that share the engine force and the stick.
 * The physics step reads the hold buttons into tempX, tempY and _engineForce, then applies lift,
 * movement and tilt. The frame step sets the rotor speeds, reads the keys, caps the force and
 * clamps the raw input into hMove. Movement and tilt read hMove, so a button's stick value reaches
 * them only after a frame has copied it. The contact callbacks set IsOnGround, which gates
 * steering but not lift.
 */
#include "game/world/helicopter_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/platform/input.h"

namespace {

using engine::Key;
using engine::mathf::clamp;

constexpr float kMaxEngineForce = 19;
constexpr float kLiftStep = 0.1f;
constexpr float kDropStep = 0.12f;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void HelicopterController::OnLiftUp() {
    _engineForce += kLiftStep;
}

void HelicopterController::OnLiftDown() {
    _engineForce = std::max(_engineForce - kDropStep, 0.0f);
}

void HelicopterController::on_frame() {
    // The idle speeds match the formula at a force of 10 (800 and 400), so the rotors do not jump
    // at the switch; at 19 they reach 1520 and 760.
    if (_engineForce < 10) {
        MainRotorController->RotarSpeed(800);
        SubRotorController->RotarSpeed(400);
    } else {
        MainRotorController->RotarSpeed(clamp(_engineForce * 80, 0.0f, 3000.0f));
        SubRotorController->RotarSpeed(clamp(_engineForce * 40, 0.0f, 3000.0f));
    }
    HelicopterSound->set_pitch(0);

    const engine::Input& keys = engine::input();
    if (keys.key_held(Key::LeftShift)) _engineForce += kLiftStep;
    // With both keys held a frame adds 0.1 and takes 0.12, so the force sinks by 0.02.
    if (keys.key_held(Key::Space)) {
        _engineForce -= kDropStep;
        if (_engineForce < 0) _engineForce = 0;
    }
    _engineForce = std::min(_engineForce, kMaxEngineForce);

    if (!IsOnGround) {
        const float f = static_cast<float>(engine::Time::fixed_delta());
        // hMove still holds the previous frame's stick here, because it is rewritten only at the
        // end of the frame.
        if (keys.key_held(Key::A)) {
            tempX = -f;
            HelicopterModel->add_relative_torque(
                {0, -(turnForcePercent - std::abs(hMove.y)) * HelicopterModel->mass(), 0});
        }
        if (keys.key_held(Key::D)) {
            tempX = f;
            HelicopterModel->add_relative_torque(
                {0, (turnForcePercent - std::abs(hMove.y)) * HelicopterModel->mass(), 0});
        }
        // Later tests overwrite earlier ones, so W held together with S or E gives backward input.
        if (keys.key_held(Key::W)) tempY = f;
        if (keys.key_held(Key::S)) tempY = -f;
        if (keys.key_held(Key::E)) tempY = -f;
    }
    hMove = {clamp(tempX, -1.0f, 1.0f), clamp(tempY, -1.0f, 1.0f)};
}

void HelicopterController::OnFarword() {
    if (!IsOnGround) tempY = static_cast<float>(Farword->Values);
}

// Must run after OnFarword, which has just written 0 if forward is released; writing only in that
// case keeps the forward value when both are held.
void HelicopterController::OnBack() {
    if (!IsOnGround && Farword->Values == 0) tempY = -static_cast<float>(Back->Values);
}

void HelicopterController::OnLeft() {
    if (IsOnGround) return;
    tempX = -static_cast<float>(Left->Values);
    HelicopterModel->add_relative_torque(
        {0, (turnForcePercent - std::abs(tempX)) * HelicopterModel->mass(), 0});
}

void HelicopterController::OnRight() {
    if (IsOnGround) return;
    if (Left->Values == 0) tempX = static_cast<float>(Right->Values);
    HelicopterModel->add_relative_torque(
        {0, -(turnForcePercent - std::abs(tempX)) * HelicopterModel->mass(), 0});
}

void HelicopterController::OnHeliUp() {
    // No upper bound here: the next frame cuts the force back to 19.
    if (LiftUp->Values >= 1) _engineForce += kLiftStep;
}

void HelicopterController::OnHeliDown() {
    if (LiftDown->Values >= 1) _engineForce = std::max(_engineForce - kDropStep, 0.0f);
}

void HelicopterController::on_physics_step() {
    OnFarword();
    OnBack();
    OnLeft();
    OnRight();
    OnHeliUp();
    OnHeliDown();
    LiftProcess();
    MoveProcess();
    TiltProcess();
}

void HelicopterController::LiftProcess() {
    engine::Rigidbody& body = *HelicopterModel;
    // At height 50 with EffectiveHeight 100 the factor is 0.5, so a force of 19 lifts with 9.5 per
    // unit mass. The clamp gives full lift below height 0 and none above 100.
    const float t = 1 - clamp(body.transform().position().y / EffectiveHeight, 0.0f, 1.0f);
    body.add_relative_force({0, _engineForce * t * body.mass(), 0});
}

void HelicopterController::MoveProcess() {
    engine::Rigidbody& body = *HelicopterModel;
    const float f = static_cast<float>(engine::Time::fixed_delta());
    // Forward input weakens the turn: with the default gains, full turn gives 3 at no forward
    // input and 3 * (1.5 - 1) = 1.5 at full forward.
    const float turn = TurnForce * lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::abs(hMove.y)),
                                        clamp(std::max(hMove.y, 0.0f), 0.0f, 1.0f));
    hTurn = lerp(hTurn, turn, clamp(f * TurnForce, 0.0f, 1.0f));
    body.add_relative_torque({0, hTurn * body.mass(), 0});
    body.add_relative_force({0, 0, std::max(hMove.y * ForwardForce * body.mass(), 0.0f)});
}

void HelicopterController::TiltProcess() {
    engine::Transform& t = HelicopterModel->transform();
    // The step time itself is the blend factor, so a 0.02 second step closes 2 % of the remaining
    // tilt.
    const float k = clamp(static_cast<float>(engine::Time::fixed_delta()), 0.0f, 1.0f);
    hTilt.x = lerp(hTilt.x, hMove.x * TurnTiltForce, k);
    hTilt.y = lerp(hTilt.y, hMove.y * ForwardTiltForce, k);
    // The axes cross over: hTilt.y becomes the x angle (pitch) and hTilt.x, negated, the z angle
    // (roll). The y angle is read back so that the yaw made by the torques survives.
    t.set_local_euler_angles({hTilt.y, t.local_euler_angles().y, -hTilt.x});
}

void HelicopterController::on_contact_enter(const engine::Contact& contact) {
    // The rule is on the other object's name, not its tag.
    const engine::Collider* other = contact.other.get();
    // A contact with a wall, or one whose other collider is gone, leaves the flag as it was.
    if (other && other->object().name() != "EnvWall") IsOnGround = true;
}

void HelicopterController::on_contact_exit(const engine::Contact& /*contact*/) {
    IsOnGround = false;
}
