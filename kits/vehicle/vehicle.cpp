// The vehicle kit: the process-wide control scheme, the car model, its follow camera and the phone controls.
//
// The car works on velocities rather than wheel forces: it reads the body's velocity in its own flat frame
// (forward, sideways), changes each part by the rules in the header and writes it back, leaving the
// vertical part to gravity and contacts. That keeps it predictable for play and for the autopilot.
#include "kits/vehicle/vehicle.h"

#include <cmath>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "kits/touch/touch_input.h"

namespace kits::vehicle {

namespace {

using engine::finite;

using engine::Vector2;
using engine::Vector3;

// Main thread only, like everything that reads it.
ControlScheme g_scheme = ControlScheme::TouchButtons;

// Infinity becomes 0 as well as NaN, so a broken field drops its own term instead of spreading
// through the sums into the body.
float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
float non_negative(float v) {
    return std::fmax(finite_or_zero(v), 0.0f);
}
// The zeroing comes before the clamp, so an infinite input reads as no input rather than full
// input.
float unit(float v) {
    return engine::mathf::clamp(finite_or_zero(v), -1.0f, 1.0f);
}
Vector3 flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// Below this forward speed a held "backward" reverses instead of braking, m/s.
constexpr float kBrakeOrReverse = 0.5f;

}  // namespace

// --- Control scheme ----------------------------------------------------------------------------------------

ControlScheme control_scheme() {
    return g_scheme;
}

// Goes through the int overload so that an enum value cast from an unknown number meets the same
// range check.
bool set_control_scheme(ControlScheme scheme) {
    return set_control_scheme(static_cast<int>(scheme));
}

bool set_control_scheme(int scheme) {
    // Checked before the cast, so g_scheme holds one of the three schemes at all times. A new
    // scheme needs this bound raised along with set_for and the list in refresh.
    if (scheme < 0 || scheme > 2) return false;
    g_scheme = static_cast<ControlScheme>(scheme);
    return true;
}

// --- CarController -----------------------------------------------------------------------------------------

engine::Rigidbody* CarController::body() {
    // Looks the body up on each call, so one added later is picked up. warned_ is not cleared
    // again, which keeps a missing body from logging every step.
    engine::Rigidbody* b = get_component<engine::Rigidbody>();
    if (!b && !warned_) {
        warned_ = true;
        engine::console::warning("CarController on \"" + object().name() + "\" has no Rigidbody to drive");
    }
    return b;
}

void CarController::on_start() {
    // The flags are added to those already set, so constraints chosen in the scene survive.
    if (engine::Rigidbody* b = body())
        b->set_constraints(b->constraints() | engine::freeze::kRotationX | engine::freeze::kRotationZ);
}

void CarController::on_enable() {
    if (engine::Rigidbody* b = get_component<engine::Rigidbody>()) {
        b->set_velocity({});
        b->set_angular_velocity({});
    }
    // read_touch_axes uses speed_ before the next step measures it; a leftover forward speed would
    // turn a held "backward" into braking for a car at rest.
    speed_ = 0;
    grounded_ = false;
}

// Splits one axis into two pedals, judged by the speed_ of the previous step. With the axis at
// -0.6, a car at 10 m/s gets throttle 0 and brake 0.6; at 0.4 m/s it gets throttle -0.6 and brake
// 0.
void CarController::read_touch_axes() {
    const float v = touch::get_axis(touch::kVertical);
    steer = touch::get_axis(touch::kHorizontal);
    if (v < 0 && speed_ > kBrakeOrReverse) {
        throttle = 0;
        brake = -v;
    } else {
        throttle = v;
        brake = 0;
    }
}

// Serves both the start of the ground ray and the friction estimate, so the two work from the same
// collider.
const engine::Collider* CarController::own_collider() const {
    // Walks the components instead of building a list: this runs every step.
    for (const auto& c : object().components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
        if (collider && !collider->destroyed() && collider->enabled() && !collider->is_trigger())
            return collider;
    }
    return nullptr;
}

const engine::Collider* CarController::probe_ground(engine::Rigidbody& b) {
    // Reset on every probe, so a miss does not leave the slope of earlier ground behind.
    ground_normal_ = Vector3::up();
    const engine::Collider* own = own_collider();
    const engine::Aabb box = own ? own->bounds() : engine::Aabb{};
    // The ray starts at the middle of the collider's box and reaches past its underside by
    // ground_probe: a box 1.4 m high with a probe of 0.3 gives 0.7 + 0.3 = 1.0 m. Without a
    // collider it starts 0.5 m above the origin instead.
    Vector3 origin = own ? box.center() : transform().position() + Vector3::up() * 0.5f;
    float reach = (own ? origin.y - box.min.y : 0.5f) + non_negative(ground_probe);
    if (!finite(origin) || !(reach > 0)) return nullptr;
    // A ray never hits the collider it starts in; another collider of the car is stepped into and the ray
    // goes on from inside it.
    for (int tries = 0; tries < 4; ++tries) {
        const auto hit = engine::physics().raycast(origin, Vector3::down(), reach);
        if (!hit) return nullptr;
        const engine::Collider* c = hit->collider.get();
        // Anything not attached to this body counts as ground, another car's roof included.
        if (c && c->attached_rigidbody() != &b) {
            ground_normal_ = hit->normal;
            return c;
        }
        // The extra centimetre puts the next start inside the collider just hit. Shortening reach
        // by the same amount keeps the ray's lower end in place: a hit at 0.2 m of 1.0 leaves 0.79
        // m.
        const float into = hit->distance + 0.01f;
        origin.y -= into;
        reach -= into;
        if (reach <= 0) return nullptr;
    }
    return nullptr;
}

void CarController::on_physics_step() {
    engine::Rigidbody* b = body();
    // A kinematic body is moved by someone else, so nothing is written; speed() and grounded()
    // keep their last values meanwhile.
    if (!b || b->is_kinematic()) return;
    if (reads_touch_input) read_touch_axes();
    const float dt = static_cast<float>(engine::Engine::kFixedDelta);

    const engine::Collider* ground = probe_ground(*b);
    grounded_ = ground != nullptr;

    // A nose pointing straight up or down has no flat direction, so the world's forward stands in
    // and the axes below stay unit length.
    Vector3 forward = flat(transform().forward()).normalized();
    if (forward == Vector3::zero() || !finite(forward)) forward = Vector3::forward();
    // Both inputs are unit length and at right angles, so the result needs no normalizing and the
    // dot products below are plain speeds in m/s.
    const Vector3 right = Vector3::cross(Vector3::up(), forward);
    Vector3 v = b->velocity();
    if (!finite(v)) v = {};
    float vf = Vector3::dot(v, forward);
    float vs = Vector3::dot(v, right);
    // Stored before the airborne exit so that speed() stays current during a jump; the grounded
    // path overwrites it at the end.
    speed_ = vf;
    if (!grounded_) return;

    const float t = unit(throttle);
    const float br = engine::mathf::clamp(finite_or_zero(brake), 0.0f, 1.0f);
    // Less than full throttle aims at that share of the top speed: below it the car speeds up, above it
    // the car rolls down to it.
    if (t > 0) {
        // Half throttle with a top speed of 20 aims at 10 m/s. In a step of 0.02 s, acceleration 6
        // then adds 0.06, and fmin stops 9.98 at 10 instead of 10.04.
        const float top = non_negative(top_speed) * t;
        vf = vf < top ? std::fmin(vf + non_negative(acceleration) * t * dt, top)
                      : engine::mathf::move_towards(vf, top, non_negative(rolling_drag) * dt);
    } else if (t < 0) {
        // Both factors are negated, so the target comes out negative: reverse_speed 6 at throttle
        // -0.5 gives -3. In the next line t is negative too, so the sum lowers vf and fmax is the
        // stop.
        const float top = -non_negative(reverse_speed) * -t;
        vf = vf > top ? std::fmax(vf + non_negative(acceleration) * t * dt, top)
                      : engine::mathf::move_towards(vf, top, non_negative(rolling_drag) * dt);
    }
    // Applied after the throttle, so both pedals held work against each other. move_towards ends
    // at 0, so braking cannot push the car into the opposite direction.
    if (br > 0) vf = engine::mathf::move_towards(vf, 0, non_negative(brake_strength) * br * dt);
    if (t == 0 && br == 0) vf = engine::mathf::move_towards(vf, 0, non_negative(rolling_drag) * dt);
    // At grip 25 and a step of 0.02 s, 0.5 m/s goes per step, so a 2 m/s sideways slide is gone
    // after four steps.
    vs = engine::mathf::move_towards(vs, 0, non_negative(lateral_grip) * dt);

    Vector3 planar = forward * vf + right * vs;
    // Contact friction will take up to mu * g * dt of this step's sliding speed; wheels would roll, so it
    // is handed back in advance along the motion.
    const float slide = planar.magnitude();
    // Below this the direction of motion means little and the division by slide would blow up; a
    // car at rest must not be nudged either.
    if (slide > 1e-3f) {
        const engine::Collider* own = own_collider();
        const float mu = own ? 0.5f * (ground->friction() + own->friction()) : ground->friction();
        // The upward part of the normal weakens the friction on slopes: mu 0.5, gravity 9.81 and a
        // step of 0.02 s give 0.098 m/s on the flat and half that on a 60 degree slope.
        const float give_back =
            mu * engine::physics().gravity().magnitude() * std::fmax(ground_normal_.y, 0.0f) * dt;
        // Scaling the whole vector lengthens it by exactly give_back and keeps its direction.
        planar += planar * (give_back / slide);
    }

    // The limit of 60 degrees keeps the tangent well away from 90 degrees, where it has no bound.
    const float angle = engine::mathf::clamp(unit(steer) * finite_or_zero(steer_angle), -60.0f, 60.0f);
    // Radians per second: 10 m/s with the wheels at 30 degrees and a wheelbase of 4 gives 10 *
    // 0.577 / 4 = 1.44. A negative vf flips the sign, so the car steers the right way round in
    // reverse.
    const float yaw_rate =
        vf * std::tan(angle * engine::mathf::kDeg2Rad) / std::fmax(finite_or_zero(wheelbase), 0.5f);

    // The vertical speed goes back as it was read; replacing it would cancel gravity and bumps.
    const Vector3 out{planar.x, v.y, planar.z};
    if (finite(out)) b->set_velocity(out);
    if (std::isfinite(yaw_rate)) b->set_angular_velocity({0, yaw_rate, 0});
    // The speed without the friction allowance, so speed() does not show the padding.
    speed_ = vf;
}

// --- CarCamera ---------------------------------------------------------------------------------------------

engine::Transform* CarCamera::current_target() const {
    // Chosen afresh on each call, so when another car is switched on the camera glides over to it
    // instead of jumping.
    for (const auto& t : targets)
        if (engine::Transform* p = t.get(); p && p->object().active_in_hierarchy()) return p;
    return nullptr;
}

Vector3 CarCamera::wanted_position() const {
    const engine::Transform* car = current_target();
    if (!car) return transform().position();
    // Uses the flattened nose, so a car pitching on a slope does not swing the camera up or down.
    Vector3 forward = flat(car->forward()).normalized();
    if (forward == Vector3::zero() || !finite(forward)) forward = Vector3::forward();
    return car->position() - forward * finite_or_zero(distance) + Vector3::up() * finite_or_zero(height);
}

namespace {

// `at`, or where the view from `look` toward it meets an obstacle, `clearance` m short of it.
Vector3 clear_of(const CarCamera& cam, Vector3 look, Vector3 at) {
    if (cam.obstacles == 0) return at;
    // Cast from the car outward, so the first hit is the obstacle nearest the car and the camera
    // ends on the car's side of it.
    const Vector3 way = at - look;
    const float reach = way.magnitude();
    if (!(reach > 1e-4f) || !finite(look)) return at;
    const Vector3 dir = way / reach;
    // A hit at 5 m with clearance 0.3 puts the camera 4.7 m out; one nearer than the clearance
    // puts it on the look point, not beyond it. Only the layer mask decides what counts as an
    // obstacle.
    if (const auto hit = engine::physics().raycast(look, dir, reach, cam.obstacles))
        return look + dir * std::fmax(hit->distance - non_negative(cam.clearance), 0.0f);
    return at;
}

}  // namespace

void CarCamera::snap() {
    const engine::Transform* car = current_target();
    if (!car) return;
    const Vector3 look = car->position() + Vector3::up() * finite_or_zero(look_height);
    const Vector3 at = clear_of(*this, look, wanted_position());
    if (!finite(at)) return;
    transform().set_position(at);
    transform().look_at(look);
}

void CarCamera::on_late_frame() {
    const engine::Transform* car = current_target();
    if (!car) return;
    const float dt = static_cast<float>(engine::Time::delta());
    // Makes the trailing independent of frame rate: at sharpness 6, one frame of 1/30 s covers
    // 0.181 of the way, as do two of 1/60 s at 0.095 each.
    const float share = 1.0f - std::exp(-non_negative(follow_sharpness) * std::fmax(dt, 0.0f));
    const Vector3 look = car->position() + Vector3::up() * finite_or_zero(look_height);
    // The blended position is tested, not the final spot, so a camera still trailing is kept in
    // front of walls too.
    const Vector3 at = clear_of(*this, look, Vector3::lerp(transform().position(), wanted_position(), share));
    // A camera position gone bad would feed itself through the blend every frame; snap works from
    // the car alone and so recovers.
    if (!finite(at)) {
        snap();
        return;
    }
    transform().set_position(at);
    transform().look_at(look);
}

// --- TiltSteering ------------------------------------------------------------------------------------------

bool TiltSteering::set_tilt(float amount) {
    engine::Slider* s = get_component<engine::Slider>();
    if (!s) return false;
    // Only the slider moves here; the axis follows in the next on_frame.
    s->set_value(unit(amount));
    return true;
}

float TiltSteering::tilt() const {
    const engine::Slider* s = get_component<engine::Slider>();
    return s ? unit(s->value()) : 0.0f;
}

void TiltSteering::on_frame() {
    const float now = tilt();
    // Writing on change only leaves the axis free for other input while the slider rests. A slider
    // that starts level writes nothing, as written_ starts at 0.
    if (now == written_) return;
    written_ = now;
    touch::set_axis(touch::kHorizontal, now);
}

void TiltSteering::on_disable() {
    // The phone is put down level: nothing keeps steering once the set is hidden.
    if (engine::Slider* s = get_component<engine::Slider>()) s->set_value(0);
    if (written_ != 0) {
        written_ = 0;
        // Disabling can come when no engine or touch state exists, and then there is no axis to
        // level.
        if (engine::Engine* e = engine::Engine::try_current(); e && e->find_service<touch::TouchState>())
            touch::set_axis(touch::kHorizontal, 0);
    }
}

// --- MobileControls ----------------------------------------------------------------------------------------

engine::Ref<engine::SceneObject> MobileControls::set_for(ControlScheme scheme) const {
    switch (scheme) {
        case ControlScheme::TouchButtons:
            return touch_buttons;
        case ControlScheme::Tilt:
            return tilt;
        case ControlScheme::SteeringWheel:
            return steering_wheel;
    }
    return {};
}

// Compares each set's own flag, so calls in every frame change nothing once the sets match, even
// while a parent is hidden.
void MobileControls::refresh() {
    const ControlScheme now = control_scheme();
    for (ControlScheme s : {ControlScheme::TouchButtons, ControlScheme::Tilt, ControlScheme::SteeringWheel})
        if (engine::SceneObject* o = set_for(s).get(); o && o->active_self() != (s == now))
            o->set_active(s == now);
}

// --- Building the controls ---------------------------------------------------------------------------------

namespace {

using touch::control;
using touch::control_set;
using touch::kControlFace;
const engine::Color kPedalFace = engine::Color::from_rgba8(230, 90, 50, 190);

// Called once per set, so each scheme owns its pair and hides it with the rest. Both buttons share
// the Vertical axis; read_touch_axes decides whether -1 brakes or reverses.
void pedals(engine::SceneObject& set) {
    constexpr Vector2 kBottomRight{1, 0};
    control(set, "Accelerate", {-150, 190}, {200, 260}, kBottomRight, "pedal_accelerate", kPedalFace)
        .add_component<touch::HoldButton>(std::string(touch::kVertical), 1.0f);
    control(set, "Brake", {-390, 160}, {200, 200}, kBottomRight, "pedal_brake", kPedalFace)
        .add_component<touch::HoldButton>(std::string(touch::kVertical), -1.0f);
}

}  // namespace

MobileControls& create_mobile_controls(engine::SceneObject& parent, const std::string& name) {
    constexpr Vector2 kBottomLeft{0, 0};
    engine::UiRect& root = engine::ui::create_element(name, parent);
    root.fill_parent();
    // Its Refs stay empty until the sets exist, and refresh skips empty ones, so the order of
    // building is harmless.
    auto& controls = root.object().add_component<MobileControls>();

    engine::SceneObject& buttons = control_set(root.object(), "TouchButtons");
    control(buttons, "SteerLeft", {150, 160}, {200, 200}, kBottomLeft, "arrow_left", kControlFace)
        .add_component<touch::HoldButton>(std::string(touch::kHorizontal), -1.0f);
    control(buttons, "SteerRight", {390, 160}, {200, 200}, kBottomLeft, "arrow_right", kControlFace)
        .add_component<touch::HoldButton>(std::string(touch::kHorizontal), 1.0f);
    pedals(buttons);

    engine::SceneObject& tilt = control_set(root.object(), "Tilt");
    engine::SceneObject& slider_object =
        control(tilt, "TiltSlider", {330, 120}, {520, 90}, kBottomLeft, "tilt_slider", kControlFace);
    auto& slider = slider_object.add_component<engine::Slider>();
    slider.set_range(-1, 1);
    slider.set_value(0);
    // Must sit on the slider's own object, since it finds the Slider through get_component.
    slider_object.add_component<TiltSteering>();
    pedals(tilt);

    engine::SceneObject& wheel_set = control_set(root.object(), "SteeringWheel");
    auto& wheel =
        control(wheel_set, "Wheel", {260, 260}, {360, 360}, kBottomLeft, "steering_wheel", kControlFace)
            .add_component<touch::Joystick>();
    wheel.horizontal_axis = std::string(touch::kHorizontal);
    // The pedals own Vertical; a wheel dragged up or down would otherwise work the throttle.
    wheel.vertical_axis = std::string(kWheelSpareAxis);
    pedals(wheel_set);

    controls.touch_buttons = buttons.ref();
    controls.tilt = tilt.ref();
    controls.steering_wheel = wheel_set.ref();
    // Only the current scheme's set shows, also before the first frame.
    controls.refresh();
    return controls;
}

}  // namespace kits::vehicle
