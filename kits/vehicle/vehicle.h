// The vehicle kit: a car driven on the engine's physics, a camera that follows it, the phone control schemes
// and the on-screen controls of each scheme.
//
// Control scheme: one value for the whole process (it outlives scene loads and engines), read by the
// on-screen controls to pick which set they show. Game code chooses it; the kit never stores it on disk.
//
// The car model, once per physics step while the body stands on something: the forward speed grows by
// `acceleration` toward top_speed * throttle (reverse_speed backwards; above that speed it rolls down to it
// by `rolling_drag`), braking takes `brake_strength` off it, coasting `rolling_drag`; the sideways velocity
// is taken away by `lateral_grip` (it drives along its nose instead of sliding); the yaw rate is that of a
// car with `wheelbase` and front wheels turned steer * steer_angle, so it only turns while moving and turns
// faster the faster it goes. The body is a box sliding on the ground, so the controller gives back what
// contact friction takes from the motion (wheels would roll). In the air the car keeps its velocity and
// cannot steer. Rotation on x and z is frozen, so it never rolls over.
//
// Input: throttle, brake and steer are plain fields that code sets; with reads_touch_input the car takes
// them from the touch kit's "Vertical" and "Horizontal" axes every step instead, which the on-screen
// controls of the current scheme (or the keyboard) feed.
//
// Ownership: every class here is a component owned by its object; references to other objects are Refs,
// so a destroyed target reads absent. Must not: read devices other than through the touch kit, write NaN
// into a body or transform, include game code. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"

namespace kits::vehicle {

// --- Control scheme ----------------------------------------------------------------------------------------

// The phone control schemes, in the kit's numbering.
enum class ControlScheme : int { TouchButtons = 0, Tilt = 1, SteeringWheel = 2 };

// The current scheme; TouchButtons at process start.
ControlScheme control_scheme();
// Sets the scheme; a value outside the three is refused (false, no change).
bool set_control_scheme(ControlScheme scheme);
// The same from the kit's number: 0 touch buttons, 1 tilt, 2 steering wheel; other values are refused
// (false, no change).
bool set_control_scheme(int scheme);

// The axis the steering wheel writes its unused up-down part to; nothing reads it.
inline constexpr std::string_view kWheelSpareAxis = "Steering Wheel Spare";

// --- CarController -----------------------------------------------------------------------------------------

// Drives the Rigidbody on its own object. Without a body it does nothing (one warning line).
class CarController : public engine::Component {
  public:
    // Drive input: -1 full reverse .. 1 full forward (held there; NaN reads 0).
    float throttle = 0;
    // Brake input 0..1 (negative reads 0, NaN reads 0).
    float brake = 0;
    // Steering input: -1 full left .. 1 full right (held there; NaN reads 0).
    float steer = 0;
    // Forward speed at full throttle, m/s (>= 0).
    float top_speed = 20;
    // Backward speed at full reverse, m/s (>= 0).
    float reverse_speed = 6;
    // Speed gained per second at full throttle, m/s^2 (>= 0).
    float acceleration = 6;
    // Speed taken per second at full brake, m/s^2 (>= 0).
    float brake_strength = 12;
    // Speed lost per second with neither throttle nor brake, m/s^2 (>= 0).
    float rolling_drag = 1;
    // Sideways speed taken away per second, m/s^2 (>= 0).
    float lateral_grip = 25;
    // Front wheel angle at full steer, degrees (0..60 used).
    float steer_angle = 30;
    // Distance between the axles, m (> 0; smaller values read 0.5).
    float wheelbase = 4;
    // How far below the body the ground ray reaches, m (>= 0).
    float ground_probe = 0.3f;
    // Take throttle, brake and steer from the touch kit's axes each step: "Vertical" forward is throttle,
    // backward brakes while the car rolls forward faster than 0.5 m/s and reverses otherwise; "Horizontal"
    // is steer.
    bool reads_touch_input = false;

    // Signed forward speed at the last step, m/s (negative when reversing).
    float speed() const { return speed_; }
    // True when the last step's ground ray hit a solid collider that is not the car's own.
    bool grounded() const { return grounded_; }

    // Freezes the body's rotation on x and z.
    void on_start() override;
    // A car switched on (placed at a spawn) starts at rest.
    void on_enable() override;
    // The car model described at the top of this header.
    void on_physics_step() override;

  private:
    engine::Rigidbody* body();
    void read_touch_axes();
    // The first enabled solid collider on the car's own object, or nullptr.
    const engine::Collider* own_collider() const;
    // The first solid collider under the car, or nullptr; fills ground_normal_.
    const engine::Collider* probe_ground(engine::Rigidbody& body);

    float speed_ = 0;
    bool grounded_ = false;
    bool warned_ = false;
    engine::Vector3 ground_normal_ = engine::Vector3::up();
};

// --- CarCamera ---------------------------------------------------------------------------------------------

// Follows a car from behind and above and looks at it. It follows the first of `targets` that lives and is
// active in the hierarchy, so one camera serves several selectable cars of which one is on. Each late frame
// it moves a share of the way to its spot (1 - e^(-follow_sharpness * dt)), so it trails a little behind fast
// turns; it jumps straight there when switched on.
class CarCamera : public engine::Component {
  public:
    // The cars it may follow, in order of preference.
    engine::Array<engine::Ref<engine::Transform>> targets;
    // m behind the car along its flat forward axis.
    float distance = 11;
    // m above the car's origin.
    float height = 4.5f;
    // m above the car's origin that it looks at.
    float look_height = 1.5f;
    // Per second (>= 0); 0 never moves, large values follow at once.
    float follow_sharpness = 6;
    // Layers whose solid colliders the view keeps in front of it: when one stands between the point it
    // looks at and its place, it comes in to `clearance` m before it (a truck backed up to a wall). 0 (the
    // default): nothing pulls it in.
    uint32_t obstacles = 0;
    // m kept between the camera and an obstacle it came in for (>= 0).
    float clearance = 0.3f;

    // The car followed now, or nullptr.
    engine::Transform* current_target() const;
    // The spot behind the car it moves toward; its own position when there is no car. Obstacles are not
    // counted here; the camera itself never goes behind one.
    engine::Vector3 wanted_position() const;
    // Jumps to its spot and looks at the car.
    void snap();

    void on_enable() override { snap(); }
    void on_late_frame() override;
};

// --- On-screen controls ------------------------------------------------------------------------------------

// A simulated phone tilt on a Slider of the same object (range -1..1): while enabled it writes the slider's
// value to "Horizontal" whenever it changes; switched off, the slider goes back to level (0) and the axis to
// 0. The front end or the autopilot moves the slider as a tilt would.
class TiltSteering : public engine::Component {
  public:
    // Sets the tilt, -1 full left .. 1 full right (through the slider); false without a slider.
    bool set_tilt(float amount);
    // The current tilt, -1..1 (0 without a slider).
    float tilt() const;

    void on_frame() override;
    void on_disable() override;

  private:
    float written_ = 0;
};

// Shows the control set of the current scheme and hides the other two (checked every frame, so a change of
// scheme shows at the next frame). A set that is absent is skipped.
class MobileControls : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> touch_buttons;
    engine::Ref<engine::SceneObject> tilt;
    engine::Ref<engine::SceneObject> steering_wheel;

    // The set of `scheme`, or an empty Ref for a value outside the three.
    engine::Ref<engine::SceneObject> set_for(ControlScheme scheme) const;
    // Switches the sets now.
    void refresh();

    void on_enable() override { refresh(); }
    void on_frame() override { refresh(); }
};

// Builds a control element filling `parent` (a canvas or an element of one) with the three sets, each a
// child filling it, laid out on the 1920x1080 reference:
//   "TouchButtons":  "SteerLeft" / "SteerRight" hold buttons (Horizontal -1 / +1) at the bottom left,
//                    "Accelerate" / "Brake" hold buttons (Vertical +1 / -1) at the bottom right;
//   "Tilt":          "TiltSlider" (a Slider with TiltSteering) at the bottom left, and the two pedals;
//   "SteeringWheel": "Wheel" (a Joystick on Horizontal and kWheelSpareAxis) at the bottom left, and the
//                    two pedals.
// Every control has a UiRect and an Image. Returns the MobileControls on the new element.
MobileControls& create_mobile_controls(engine::SceneObject& parent,
                                       const std::string& name = "MobileControls");

}  // namespace kits::vehicle
