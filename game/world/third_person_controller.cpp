#include "game/world/third_person_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "kits/touch/touch_input.h"

namespace {

// Directions shorter than this count as no input (the same threshold the engine normalises with).
constexpr float kNoDirection = 0.00001f;

engine::Vector3 unit_or_zero(engine::Vector3 v) {
    return v.magnitude() > kNoDirection ? v.normalized() : engine::Vector3::zero();
}

}  // namespace

void ThirdPersonController::on_start() {
    lockPosition = false;
    player_Rig = get_component<engine::Rigidbody>();
}

void ThirdPersonController::on_physics_step() {
    _animController->object().transform().set_position(transform().position());

    _verticalInput = kits::touch::get_axis("Vertical");
    _horizontalInput = kits::touch::get_axis("Horizontal");
    // The sum, not the stick's length: full opposite axes cancel to a standstill.
    range = std::min(std::fabs(_horizontalInput + _verticalInput), 1.0f);
    _animController->set_float("Movement", range);

    engine::AudioSource* footsteps = get_component<engine::AudioSource>();
    if (!footsteps) throw engine::MissingReference("ThirdPersonController needs a footstep AudioSource");
    footsteps->set_enabled(player_Rig->velocity().magnitude() >= 0.5f);

    const float v = _verticalInput, h = _horizontalInput;
    if (!lockPosition) {
        engine::Vector3 d = CameraObj->forward() * v + CameraObj->right() * h;
        d.y = 0;
        _targetMovement = unit_or_zero(d) * (movementSpeed * range);
        player_Rig->set_velocity(_targetMovement);
    }

    // The turn keeps the camera's tilt in the direction, as the movement step does not.
    engine::Vector3 e = unit_or_zero(CameraObj->forward() * v + CameraObj->right() * h);
    if (e.sqr_magnitude() < kNoDirection * kNoDirection) e = transform().forward();
    const float t = static_cast<float>(rotationSpeed * engine::Time::delta());
    transform().set_rotation(
        engine::Quaternion::slerp(transform().rotation(), engine::Quaternion::look_rotation(e), t));
}
