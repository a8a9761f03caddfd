/*
 * Keeps a rig on its target while the pivot yaws by touch input; the target's rotation is copied
 * only on enabling.
 */
#include "game/world/player_camera_script.h"

#include "kits/touch/touch_input.h"

void PlayerCameraScript::on_enable() {
    transform().set_rotation(Target->rotation());
}

void PlayerCameraScript::on_frame() {
    _mouseX = kits::touch::get_axis("Mouse X");
    _mouseY = kits::touch::get_axis("Mouse Y");
    const engine::Vector3 angles = Pivot->euler_angles();
    Pivot->set_euler_angles({angles.x, angles.y + _mouseX, angles.z});
    transform().set_position(Target->position());
}
