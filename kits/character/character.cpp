// The character kit: a velocity-level walker on a rigid body and an orbit camera.
//
// The motor sets the horizontal velocity itself each step instead of pushing with forces: the walk stays
// exact whatever the mass, and the contact solver still stops it at walls. Gravity keeps the vertical part.
#include "kits/character/character.h"

#include <cmath>
#include <optional>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace kits::character {

namespace {

using engine::finite;

using engine::Quaternion;
using engine::Vector3;

float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

Vector3 flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// Degrees of the heading of a horizontal direction: 0 along world forward, 90 along world right.
float heading_of(Vector3 dir) {
    return std::atan2(dir.x, dir.z) * engine::mathf::kRad2Deg;
}

// The first enabled solid collider on the object, found without building a list (this runs every step).
const engine::Collider* solid_collider(const engine::SceneObject& o) {
    for (const auto& c : o.components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
        if (collider && !collider->destroyed() && collider->enabled() && !collider->is_trigger())
            return collider;
    }
    return nullptr;
}

// The nearest solid hit straight below `origin` within `reach` (m) on a collider that is not part of `self`.
std::optional<engine::RaycastHit> ground_below(Vector3 origin, float reach, const engine::Rigidbody& self) {
    if (!finite(origin) || !(reach > 0)) return std::nullopt;
    // A ray never hits the collider it starts in; another collider of the same body is stepped into and
    // the ray goes on from inside it.
    for (int tries = 0; tries < 4; ++tries) {
        const auto hit = engine::physics().raycast(origin, Vector3::down(), reach);
        if (!hit) return std::nullopt;
        const engine::Collider* c = hit->collider.get();
        if (c && c->attached_rigidbody() != &self) return hit;
        const float into = hit->distance + 0.01f;
        origin.y -= into;
        reach -= into;
        if (reach <= 0) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// --- CharacterMotor ----------------------------------------------------------------------------------------

engine::Rigidbody* CharacterMotor::body() {
    engine::Rigidbody* b = get_component<engine::Rigidbody>();
    if (!b && !warned_) {
        warned_ = true;
        engine::console::warning("CharacterMotor on \"" + object().name() + "\" has no Rigidbody to move");
    }
    return b;
}

Vector3 CharacterMotor::clean_input() const {
    Vector3 in{engine::mathf::clamp(finite_or_zero(input.x), -1.0f, 1.0f), 0,
               engine::mathf::clamp(finite_or_zero(input.z), -1.0f, 1.0f)};
    // A diagonal stick is no faster than a straight one.
    if (in.sqr_magnitude() > 1) in = in.normalized();
    return in;
}

Vector3 CharacterMotor::world_direction() const {
    const Vector3 in = clean_input();
    Vector3 forward = Vector3::forward();
    if (engine::Transform* cam = camera.get()) {
        // A camera looking straight down has no horizontal forward; its up then points where it faces.
        Vector3 f = flat(cam->forward()).normalized();
        if (f == Vector3::zero()) f = flat(cam->up()).normalized();
        if (f != Vector3::zero() && finite(f)) forward = f;
    }
    const Vector3 right = Vector3::cross(Vector3::up(), forward);
    return right * in.x + forward * in.z;
}

void CharacterMotor::on_start() {
    if (engine::Rigidbody* b = body())
        b->set_constraints(b->constraints() | engine::freeze::kRotationX | engine::freeze::kRotationZ);
}

void CharacterMotor::on_enable() {
    if (engine::Rigidbody* b = get_component<engine::Rigidbody>()) {
        b->set_velocity({});
        b->set_angular_velocity({});
    }
    grounded_ = false;
}

void CharacterMotor::probe_ground(engine::Rigidbody& b) {
    grounded_ = false;
    ground_normal_ = Vector3::up();
    // From the middle of its collider down past the feet; without one, from half a metre above the origin.
    const engine::Collider* own = solid_collider(object());
    const engine::Aabb box = own ? own->bounds() : engine::Aabb{};
    const Vector3 origin = own ? box.center() : transform().position() + Vector3::up() * 0.5f;
    const float to_feet = own ? origin.y - box.min.y : 0.5f;
    if (const auto hit = ground_below(origin, to_feet + std::fmax(finite_or_zero(ground_probe), 0.0f), b)) {
        grounded_ = true;
        ground_normal_ = hit->normal;
    }
}

void CharacterMotor::on_physics_step() {
    engine::Rigidbody* b = body();
    if (!b || b->is_kinematic()) return;
    const float dt = static_cast<float>(engine::Engine::kFixedDelta);

    probe_ground(*b);
    move_ = world_direction();

    Vector3 v = b->velocity();
    if (!finite(v)) v = {};
    const Vector3 target = move_ * std::fmax(finite_or_zero(walk_speed), 0.0f);
    const float max_change = std::fmax(finite_or_zero(acceleration), 0.0f) * dt;
    Vector3 horizontal = Vector3::move_towards(flat(v), target, max_change);
    float vertical = v.y;
    // Standing, nothing may throw it up: walking into a kerb lifts it by the contacts' push-out alone, so
    // it climbs low steps without being launched over them.
    if (grounded_ && vertical > 0) vertical = 0;
    if (!finite(horizontal)) horizontal = {};
    b->set_velocity({horizontal.x, finite_or_zero(vertical), horizontal.z});
    // The motor owns the heading; contacts must not spin it.
    b->set_angular_velocity({});

    if (move_.sqr_magnitude() > 1e-4f) {
        const Quaternion now = Quaternion::euler(0, transform().euler_angles().y, 0);
        const Quaternion want = Quaternion::euler(0, heading_of(move_), 0);
        const float step = std::fmax(finite_or_zero(turn_speed), 0.0f) * dt;
        b->move_rotation(Quaternion::rotate_towards(now, want, step));
    }

    if (engine::Animator* a = animator.get()) {
        a->set_float("InputMagnitude", clean_input().magnitude());
        a->set_float("Speed", horizontal.magnitude());
        a->set_bool("IsGrounded", grounded_);
    }
}

// --- OrbitCamera -------------------------------------------------------------------------------------------

void OrbitCamera::orbit(float dx_deg, float dy_deg) {
    if (std::isfinite(dx_deg)) yaw = engine::mathf::repeat(yaw + dx_deg, 360.0f);
    if (std::isfinite(dy_deg)) pitch = engine::mathf::clamp(pitch + dy_deg, min_pitch, max_pitch);
}

void OrbitCamera::align_behind() {
    engine::Transform* t = target.get();
    if (!t) return;
    const Vector3 f = flat(t->forward()).normalized();
    if (f != Vector3::zero() && finite(f)) yaw = engine::mathf::repeat(heading_of(f), 360.0f);
}

void OrbitCamera::apply() {
    engine::Transform* t = target.get();
    if (!t) return;
    if (!std::isfinite(yaw)) yaw = 0;
    pitch = std::isfinite(pitch) ? engine::mathf::clamp(pitch, min_pitch, max_pitch) : 0.0f;
    const float reach = std::fmax(finite_or_zero(distance), 0.0f);
    const Vector3 look_point = t->position() + Vector3::up() * finite_or_zero(height);
    const Quaternion turn = Quaternion::euler(pitch, yaw, 0);
    const Vector3 back = turn * Vector3::back();
    float room = reach;
    if (obstacles != 0 && reach > 0 && finite(look_point)) {
        if (const auto hit = engine::physics().raycast(look_point, back, reach, obstacles))
            room = std::fmax(hit->distance - std::fmax(finite_or_zero(clearance), 0.0f), 0.0f);
    }
    const Vector3 at = look_point + back * room;
    if (!finite(at)) return;
    transform().set_position(at);
    transform().set_rotation(turn);
}

void OrbitCamera::on_enable() {
    align_behind();
    apply();
}

}  // namespace kits::character
