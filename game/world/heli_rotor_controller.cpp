/*
 * Adds the clamped speed to a running angle each frame and writes that angle over one component of
 * the saved start angles.
 */
#include "game/world/heli_rotor_controller.h"

#include <cmath>

#include "engine/core/engine.h"

void HeliRotorController::RotarSpeed(float degrees_per_second) {
    _rotarSpeed = engine::mathf::clamp(degrees_per_second, 0.0f, 3000.0f);
}

void HeliRotorController::on_start() {
    OriginalRotate = transform().local_euler_angles();
}

void HeliRotorController::on_frame() {
    // At 800 degrees per second and a 0.02 second frame the angle grows by 16, so 350 becomes 366
    // and wraps to 6.
    rotateDegree = std::fmod(rotateDegree + _rotarSpeed * static_cast<float>(engine::Time::delta()), 360.0f);
    engine::Vector3 angles = OriginalRotate;
    switch (RotateAxis) {
        case Axis::Y:
            angles.y = rotateDegree;
            break;
        case Axis::Z:
            angles.z = rotateDegree;
            break;
        default:
            angles.x = rotateDegree;
            break;
    }
    transform().set_local_euler_angles(angles);
}
