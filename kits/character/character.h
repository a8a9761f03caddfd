// The third-person character kit: a motor that walks a rigid body from an input vector, and an orbit camera
// that follows it from behind.
//
// Input: the motor never reads a device. Some input component of the game writes `CharacterMotor::input`
// every frame (x sideways, z forward, each -1..1), and calls `OrbitCamera::orbit` with whatever turns the
// camera; so the same rig walks from touch axes, the keyboard or the autopilot.
//
// The walking model, once per physics step: the input is turned by the camera's yaw (world axes without a
// camera), the body's horizontal velocity moves toward input * walk_speed by at most `acceleration` per
// second, the vertical velocity is left to gravity and contacts (never upwards while grounded, so a kerb
// it walks into lifts it by the contacts' push-out instead of launching it), the body turns toward its motion
// at `turn_speed`, and a short ray down from the middle of its collider says whether it stands on something.
// Rotation on x and z is frozen so it stays upright.
//
// Ownership: both are components owned by their objects; they refer to others only through Ref, so a
// destroyed camera, animator or target simply reads absent. Must not: read input devices, write NaN into a
// body or transform, allocate in a steady step. Main thread only.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"

namespace kits::character {

// Walks the Rigidbody on its own object. Without a body it does nothing (one warning line).
class CharacterMotor : public engine::Component {
  public:
    // Wanted motion: x sideways (right +), z forward, each -1..1 (held there; NaN reads 0; a vector longer
    // than 1 is shortened to 1). y is ignored. Written every frame by an input component.
    engine::Vector3 input;
    // Horizontal speed at full input, m/s (>= 0; negative reads 0).
    float walk_speed = 4;
    // Horizontal speed change per second, m/s^2 (>= 0); the default reaches full speed in a tenth of a
    // second.
    float acceleration = 40;
    // Turning rate toward the motion, degrees per second (>= 0).
    float turn_speed = 540;
    // How far below the feet the ground ray reaches, m (>= 0).
    float ground_probe = 0.2f;
    // The camera whose yaw orients the input; absent: world axes (z forward = world forward).
    engine::Ref<engine::Transform> camera;
    // Receives float "InputMagnitude" (0..1), float "Speed" (horizontal m/s) and bool "IsGrounded" each step;
    // may be absent.
    engine::Ref<engine::Animator> animator;

    // True when the last step's ground ray hit a solid collider of another body or a static one.
    bool grounded() const { return grounded_; }
    // World normal of the ground under the feet at the last step; up when not grounded.
    engine::Vector3 ground_normal() const { return ground_normal_; }
    // The horizontal world direction the last step walked toward, length 0..1 (the oriented input).
    engine::Vector3 move_direction() const { return move_; }
    // The input as the motor reads it: x and z held in -1..1, NaN as 0, length at most 1, y = 0.
    engine::Vector3 clean_input() const;
    // The horizontal world direction the input means now (camera yaw or world axes), length 0..1.
    engine::Vector3 world_direction() const;

    // Freezes the body's rotation on x and z.
    void on_start() override;
    // A rig switched on (placed at a spawn) starts at rest.
    void on_enable() override;
    // The walking model described at the top of this header.
    void on_physics_step() override;

  private:
    engine::Rigidbody* body();
    void probe_ground(engine::Rigidbody& body);

    bool grounded_ = false;
    bool warned_ = false;
    engine::Vector3 ground_normal_ = engine::Vector3::up();
    engine::Vector3 move_;
};

// Places its object on a sphere around a target, looking at a point `height` above it. Each late frame the
// camera sits `distance` metres from that point, turned by `yaw` (degrees about world up, 0 = looking along
// world forward) and `pitch` (degrees, positive looks down), so it sees the target from behind when yaw
// matches the target's heading. Turned only through orbit() and the fields; it reads no device.
class OrbitCamera : public engine::Component {
  public:
    // What it follows; absent: it stays where it is.
    engine::Ref<engine::Transform> target;
    // m from the look point (>= 0; negative reads 0).
    float distance = 4;
    // m above the target's origin that it looks at.
    float height = 1.6f;
    // Degrees about world up; any finite value (kept in 0..360 by orbit()).
    float yaw = 0;
    // Degrees, positive looks down; held in min_pitch..max_pitch at every use.
    float pitch = 15;
    float min_pitch = -30;
    float max_pitch = 70;
    // Layers whose solid colliders the view keeps in front of it: when one stands between the look point and
    // the camera's place, the camera comes in to `clearance` m before it (inside rooms, behind walls). 0 (the
    // default): nothing pulls it in.
    uint32_t obstacles = 0;
    // m kept between the camera and an obstacle it came in for (>= 0).
    float clearance = 0.25f;

    // Turns the view: yaw += dx_deg, pitch += dy_deg (held in the limits). Non-finite values are ignored.
    void orbit(float dx_deg, float dy_deg);
    // yaw := the target's heading (its forward axis about world up); nothing without a target.
    void align_behind();
    // Moves to the pose the fields give (pulled in before an obstacle), now; nothing without a target.
    void apply();

    // Comes on behind its target.
    void on_enable() override;
    // apply(), after every frame call and sequence moved the target.
    void on_late_frame() override { apply(); }
};

}  // namespace kits::character
