/*
 * Feeds the character motor and the orbit camera from touch input once per frame. Movement is
 * written first, then the camera transform that orients it, then the action flags.
 */
#include "game/world/v_third_person_input.h"

#include "engine/core/engine.h"
#include "kits/touch/touch_input.h"

void vThirdPersonInput::on_start() {
    canMove = true;
}

void vThirdPersonInput::on_frame() {
    MoveInput();
    CameraInput();
    ActionInput();
}

void vThirdPersonInput::MoveInput() {
    kits::character::CharacterMotor& motor = *cc;
    if (canMove) {
        motor.input.x = kits::touch::get_axis(horizontalInput);
        motor.input.z = kits::touch::get_axis(verticallInput);
        return;
    }
    // Zeroed every frame while walking is off; otherwise the motor would keep the last walk input
    // and he would walk on.
    motor.input.x = 0;
    motor.input.z = 0;
    // Holding the hose at a fire: the two turn keys turn him on the spot; both held cancel out.
    const float step = static_cast<float>(kTurnDegreesPerSecond * engine::Time::delta());
    // Scaled by frame time: a 0.02 s frame turns 0.6 degrees.
    engine::Transform& body = motor.transform();
    if (kits::touch::get_key(kTurnRightKey)) {
        const engine::Vector3 e = body.euler_angles();
        body.set_euler_angles({e.x, e.y + step, e.z});
    }
    if (kits::touch::get_key(kTurnLeftKey)) {
        const engine::Vector3 e = body.euler_angles();
        body.set_euler_angles({e.x, e.y - step, e.z});
    }
}

void vThirdPersonInput::CameraInput() {
    // Looked up again whenever the reference is empty, so a destroyed camera is replaced by the
    // current main one.
    if (!cameraMain) cameraMain = engine::Camera::main_camera();
    // The motor walks relative to what the player sees.
    if (engine::Camera* view = cameraMain.get()) {
        cc->camera = view->transform();
    } else if (kits::character::OrbitCamera* orbit = tpCamera.get()) {
        cc->camera = orbit->transform();
    }
    kits::character::OrbitCamera* orbit = tpCamera.get();
    if (!orbit) return;
    const float dx = kits::touch::get_axis(rotateCameraXInput);
    const float dy = kits::touch::get_axis(rotateCameraYInput);
    // The vertical axis is negated, so dx 0.5 and dy 0.5 become 1 and -1 degrees.
    orbit->orbit(dx * kOrbitDegreesPerUnit, -dy * kOrbitDegreesPerUnit);
}

void vThirdPersonInput::ActionInput() {
    jumpRequested = kits::touch::get_key_down(jumpInput);
    if (kits::touch::get_key_down(strafeInput)) strafing = !strafing;
    sprinting = kits::touch::get_key(sprintInput);
}
