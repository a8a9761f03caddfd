// The collider and body components: their setters, mass properties and forces.
#include "engine/physics/physics_internal.h"

#include <string>
#include "engine/core/console.h"

namespace engine {

// ============================================================================================================
// Collider
// ============================================================================================================

void Collider::on_enable() {
    Engine::current().service<PhysicsWorld>().add_collider(*this);
}

void Collider::on_disable() {
    // The engine or its physics service may already be gone during shutdown; null from either
    // lookup leaves nothing to unregister.
    if (Engine* e = Engine::try_current())
        if (PhysicsWorld* w = e->find_service<PhysicsWorld>()) w->remove_collider(*this);
}

void Collider::shape_changed() {
    // A negative slot_ means the collider is not a member of the world, so no cached shape or box
    // needs refreshing.
    if (slot_ < 0) return;
    if (Engine* e = Engine::try_current())
        if (PhysicsWorld* w = e->find_service<PhysicsWorld>()) w->collider_changed(*this);
}

void Collider::set_trigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    // The geometry is unchanged, but update_mass_properties skips triggers, so the world has to
    // hear of this as well.
    shape_changed();
}

int Collider::layer() const {
    return object().layer();
}

// Walks from the collider's own object towards the root, so the nearest body wins. Bodies that are
// not members (index_ below 0) or are destroyed are passed over and the search goes on upwards.
Rigidbody* Collider::attached_rigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& comp : t->object().components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->index_ >= 0 && !r->destroyed())
                return r;
    return nullptr;
}

Aabb Collider::bounds() const {
    const Transform& t = transform();
    // Placed from the transform as it is now, not read from the box cached in the world's slot, so
    // it also works for a collider that is not a member.
    return geom::bounds(geom::place(local_, t.position(), t.rotation(), t.lossy_scale()));
}

void Collider::set_friction(float friction) {
    if (!(friction >= 0) || !std::isfinite(friction)) {
        console::error("set_friction: friction on \"" + name() + "\" must be finite and >= 0, not " +
                       std::to_string(friction));
        return;
    }
    // Friction affects neither shape nor mass, so shape_changed is not called.
    friction_ = friction;
}

void Collider::set_restitution(float restitution) {
    // NaN fails both comparisons and infinity exceeds 1, so this needs no separate finiteness
    // test.
    if (!(restitution >= 0 && restitution <= 1)) {
        console::error("set_restitution: restitution on \"" + name() + "\" must be within 0..1, not " +
                       std::to_string(restitution));
        return;
    }
    restitution_ = restitution;
}

namespace {
// Logs and returns false on a bad value; the caller must then return without storing it. Zero
// passes, which is why flat boxes can occur and mass properties must cope with zero volume.
bool valid_length(float v, const char* what, const std::string& owner) {
    if (v >= 0 && std::isfinite(v)) return true;
    console::error(std::string(what) + ": the value on \"" + owner + "\" must be finite and >= 0, not " +
                   std::to_string(v));
    return false;
}

bool finite_input(Vector3 v, const char* what, const std::string& owner) {
    if (finite(v)) return true;
    console::error(std::string(what) + ": the vector given to \"" + owner + "\" is not finite");
    return false;
}

// Constructors run before the component has an object, so they cannot name it in an error line.
float checked_or(float v, float fallback) {
    // Replaces a bad value silently: -2 with fallback 1 gives 1, while 0 is kept.
    return v >= 0 && std::isfinite(v) ? v : fallback;
}
}  // namespace

BoxCollider::BoxCollider(Vector3 size, Vector3 center) : Collider(geom::ShapeKind::Box) {
    // Each axis is checked by itself, so (2, -1, 3) becomes (2, 1, 3).
    local_.size = {checked_or(size.x, 1), checked_or(size.y, 1), checked_or(size.z, 1)};
    local_.center = finite(center) ? center : Vector3{};
}

void BoxCollider::set_center(Vector3 center) {
    if (!finite(center)) {
        console::error("set_center: the centre on \"" + name() + "\" must be finite");
        return;
    }
    local_.center = center;
    shape_changed();
}

void BoxCollider::set_size(Vector3 size) {
    // All three axes are checked before anything is stored, so a bad size changes nothing. The
    // test stops at the first bad axis and logs one error.
    if (!valid_length(size.x, "set_size", name()) || !valid_length(size.y, "set_size", name()) ||
        !valid_length(size.z, "set_size", name()))
        return;
    local_.size = size;
    shape_changed();
}

SphereCollider::SphereCollider(float radius, Vector3 center) : Collider(geom::ShapeKind::Sphere) {
    local_.radius = checked_or(radius, 0.5f);
    local_.center = finite(center) ? center : Vector3{};
}

void SphereCollider::set_center(Vector3 center) {
    if (!finite(center)) {
        console::error("set_center: the centre on \"" + name() + "\" must be finite");
        return;
    }
    local_.center = center;
    shape_changed();
}

void SphereCollider::set_radius(float radius) {
    if (!valid_length(radius, "set_radius", name())) return;
    local_.radius = radius;
    shape_changed();
}

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, Vector3 center)
    : Collider(geom::ShapeKind::Capsule) {
    local_.radius = checked_or(radius, 0.5f);
    local_.height = checked_or(height, 2.0f);
    // An axis outside 0..2 silently becomes 1 here, whereas set_direction logs it and keeps the
    // old one.
    local_.direction = direction >= 0 && direction <= 2 ? direction : 1;
    local_.center = finite(center) ? center : Vector3{};
}

void CapsuleCollider::set_center(Vector3 center) {
    if (!finite(center)) {
        console::error("set_center: the centre on \"" + name() + "\" must be finite");
        return;
    }
    local_.center = center;
    shape_changed();
}

void CapsuleCollider::set_radius(float radius) {
    if (!valid_length(radius, "set_radius", name())) return;
    local_.radius = radius;
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
    if (!valid_length(height, "set_height", name())) return;
    local_.height = height;
    shape_changed();
}

void CapsuleCollider::set_direction(int axis) {
    if (axis < 0 || axis > 2) {
        console::error("set_direction: the axis on \"" + name() + "\" must be 0, 1 or 2, not " +
                       std::to_string(axis));
        return;
    }
    local_.direction = axis;
    shape_changed();
}

// ============================================================================================================
// Rigidbody
// ============================================================================================================

void Rigidbody::on_enable() {
    Engine::current().service<PhysicsWorld>().add_body(*this);
}

void Rigidbody::on_disable() {
    if (Engine* e = Engine::try_current())
        if (PhysicsWorld* w = e->find_service<PhysicsWorld>()) w->remove_body(*this);
}

void Rigidbody::set_mass(float kg) {
    // Zero is refused because the inertia and its lower bound are both multiples of the mass, and
    // would vanish with it.
    if (!(kg > 0) || !std::isfinite(kg)) {
        console::error("set_mass: the mass of \"" + name() + "\" must be finite and > 0, not " +
                       std::to_string(kg));
        return;
    }
    mass_ = kg;
    // The cached inertia_ has the old mass multiplied in, so it must be worked out again before
    // its next use.
    mass_dirty_ = true;
    wake_up();
}

void Rigidbody::set_drag(float per_second) {
    if (!valid_length(per_second, "set_drag", name())) return;
    drag_ = per_second;
}

void Rigidbody::set_angular_drag(float per_second) {
    if (!valid_length(per_second, "set_angular_drag", name())) return;
    angular_drag_ = per_second;
}

void Rigidbody::set_max_angular_velocity(float rad_per_s) {
    if (!valid_length(rad_per_s, "set_max_angular_velocity", name())) return;
    max_angular_velocity_ = rad_per_s;
}

void Rigidbody::set_constraints(uint8_t bits) {
    // Bits outside kAll are dropped. The body wakes even when the constraints stay the same.
    constraints_ = bits & freeze::kAll;
    wake_up();
}

void Rigidbody::set_velocity(Vector3 v) {
    if (!finite_input(v, "set_velocity", name())) return;
    // Compared before the assignment, so that writing the same velocity again every frame does not
    // keep a sleeping body awake.
    if (!(v == velocity_)) wake_up();
    velocity_ = v;
}

void Rigidbody::set_angular_velocity(Vector3 w) {
    if (!finite_input(w, "set_angular_velocity", name())) return;
    if (!(w == angular_velocity_)) wake_up();
    angular_velocity_ = w;
}

void Rigidbody::set_use_gravity(bool on) {
    if (on != use_gravity_) wake_up();
    use_gravity_ = on;
}

void Rigidbody::set_kinematic(bool on) {
    if (on != kinematic_) wake_up();
    kinematic_ = on;
}

// Works out the centre of mass and the inertia from the member, non-trigger colliders on this
// object and below it. Both are in the body's axes but in world lengths, since scale is already
// applied to the placed shapes. Only the diagonal of the inertia is kept.
void Rigidbody::update_mass_properties() {
    mass_dirty_ = false;
    const Transform& bt = transform();
    const Vector3 p = bt.position();
    const Quaternion qi = bt.rotation().inverse();
    // Sums weighted by volume, and by count for the case where every shape is flat.
    struct Sum {
        // Total weight, then weighted sums of the shape centres, of each shape's own inertia, and
        // of the terms for its offset from the body's origin.
        float w = 0;
        Vector3 c, d, cc;
    } by_volume, by_count;
    auto add = [&](const Collider& c) {
        const Transform& t = c.transform();
        const geom::Shape sh = geom::place(c.local_, t.position(), t.rotation(), t.lossy_scale());
        // The offset is turned into body axes but not divided by the body's scale, so it stays in
        // world lengths.
        const Vector3 centre = rotate(qi, sh.center - p);
        const Vector3 j = geom::unit_inertia(sh);
        const Vector3 a0 = rotate(qi, sh.axis[0]), a1 = rotate(qi, sh.axis[1]), a2 = rotate(qi, sh.axis[2]);
        // Diagonal of the shape's inertia per unit mass, turned into body axes by the squared
        // components of its own axes. A shape turned 90 degrees about z swaps x and y: (j.x, j.y,
        // j.z) gives (j.y, j.x, j.z).
        const Vector3 d = mul(a0, a0) * j.x + mul(a1, a1) * j.y + mul(a2, a2) * j.z;
        // Parallel axis terms: the squared distance of the centre from each body axis. A centre at
        // (3, 4, 0) gives (16, 9, 25).
        const Vector3 cc{centre.y * centre.y + centre.z * centre.z, centre.x * centre.x + centre.z * centre.z,
                         centre.x * centre.x + centre.y * centre.y};
        const float v = geom::volume(sh);
        by_volume.w += v;
        by_volume.c += centre * v;
        by_volume.d += d * v;
        by_volume.cc += cc * v;
        by_count.w += 1;
        by_count.c += centre;
        by_count.d += d;
        by_count.cc += cc;
    };
    // The lambda receives itself as self because it cannot name itself. own is true just for the
    // starting object, whose Rigidbody would otherwise end the walk at once.
    auto visit = [&](auto& self, const SceneObject& o, bool own) -> void {
        if (!own)
            for (const auto& comp : o.components())
                if (auto* r = dynamic_cast<const Rigidbody*>(comp.get());
                    r && r->index_ >= 0 && !r->destroyed())
                    return;  // a nested body owns its subtree
        for (const auto& comp : o.components())
            if (auto* c = dynamic_cast<const Collider*>(comp.get());
                c && c->slot_ >= 0 && !c->destroyed() && !c->trigger_)
                add(*c);
        for (const Transform* child : o.transform().children()) self(self, child->object(), false);
    };
    visit(visit, object(), true);
    // Weighting by volume means uniform density, so a flat shape next to a solid one counts for
    // nothing. When the total volume is practically zero, every shape gets equal weight instead,
    // which avoids dividing by it.
    const Sum& s = by_volume.w > 1e-12f ? by_volume : by_count;
    // With no collider to count, the centre of mass is the body's origin and the inertia a tenth
    // of the mass on each axis: 10 kg gives 1.
    if (s.w <= 0) {
        local_center_ = {};
        inertia_ = Vector3{0.1f, 0.1f, 0.1f} * mass_;
        return;
    }
    const float k = 1.0f / s.w;
    const Vector3 com = s.c * k;
    const Vector3 com_cc{com.y * com.y + com.z * com.z, com.x * com.x + com.z * com.z,
                         com.x * com.x + com.y * com.y};
    // Subtracting com_cc moves the reference from the body's origin to the centre of mass. For two
    // equal shapes at x = 0 and x = 2, the offset terms about y average 2 and the centre at x = 1
    // takes off 1, leaving the 1 that each shape's distance of 1 contributes.
    Vector3 inertia = (s.d * k + s.cc * k - com_cc) * mass_;
    // Thin shapes and rounding can bring an axis to zero or just below. The bound keeps every axis
    // positive so that the inertia can be inverted; at 2 kg it is 0.0002.
    const float floor = mass_ * 1e-4f;
    inertia = {std::max(inertia.x, floor), std::max(inertia.y, floor), std::max(inertia.z, floor)};
    local_center_ = com;
    inertia_ = inertia;
}

Vector3 Rigidbody::inertia_tensor() {
    ensure_mass_properties();
    return inertia_;
}

Vector3 Rigidbody::center_of_mass() {
    ensure_mass_properties();
    return local_center_;
}

Vector3 Rigidbody::world_center_of_mass() {
    ensure_mass_properties();
    const Transform& t = transform();
    // Rotation and position suffice; applying scale here would count it twice.
    return t.position() + rotate(t.rotation(), local_center_);
}

Vector3 Rigidbody::point_velocity(Vector3 world_point) {
    // The spin adds to the velocity in proportion to the distance from the centre of mass: 2 rad/s
    // about y at a point 3 m along x adds 6 m/s along -z.
    return velocity_ + cross(angular_velocity_, world_point - world_center_of_mass());
}

// Changes no velocity itself. Each mode has its own sum, because mass enters them differently, and
// repeated calls add up.
void Rigidbody::add_force(Vector3 force, ForceMode mode) {
    if (!finite_input(force, "add_force", name())) return;
    // A zero force leaves a sleeping body asleep, so callers may pass one every frame.
    if (nonzero(force)) wake_up();
    switch (mode) {
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocity_change_ += force;
            break;
        case ForceMode::Force:
        default:
            force_ += force;
            break;
    }
}

void Rigidbody::add_relative_force(Vector3 force, ForceMode mode) {
    // The force is given in body axes and turned to world axes here; errors are logged under
    // add_force.
    add_force(rotate(transform().rotation(), force), mode);
}

void Rigidbody::add_torque(Vector3 torque, ForceMode mode) {
    if (!finite_input(torque, "add_torque", name())) return;
    if (nonzero(torque)) wake_up();
    switch (mode) {
        case ForceMode::Acceleration:
            angular_acceleration_ += torque;
            break;
        case ForceMode::Impulse:
            angular_impulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angular_velocity_change_ += torque;
            break;
        case ForceMode::Force:
        default:
            torque_ += torque;
            break;
    }
}

void Rigidbody::add_relative_torque(Vector3 torque, ForceMode mode) {
    add_torque(rotate(transform().rotation(), torque), mode);
}

void Rigidbody::add_force_at_position(Vector3 force, Vector3 point, ForceMode mode) {
    // Both vectors are checked before either sum changes, so a bad point cannot leave the push
    // applied without its turn.
    if (!finite_input(force, "add_force_at_position", name()) ||
        !finite_input(point, "add_force_at_position", name()))
        return;
    add_force(force, mode);
    // The lever arm starts at the centre of mass, so a force whose line passes through it causes
    // no turn.
    const Vector3 turn = cross(point - world_center_of_mass(), force);
    // The mass-free modes still turn the body through its inertia: scale them back to a torque.
    switch (mode) {
        case ForceMode::Impulse:
            angular_impulse_ += turn;
            break;
        case ForceMode::VelocityChange:
            // At 4 kg a velocity change of 3 equals an impulse of 12, so the turn is multiplied by
            // 4. Adding it to angular_velocity_change_ would bypass the inertia.
            angular_impulse_ += turn * mass_;
            break;
        case ForceMode::Acceleration:
            torque_ += turn * mass_;
            break;
        case ForceMode::Force:
        default:
            torque_ += turn;
            break;
    }
}

void Rigidbody::add_explosion_force(float strength, Vector3 point, float radius, float upwards_modifier,
                                    ForceMode mode) {
    if (!std::isfinite(strength) || !std::isfinite(radius) || !std::isfinite(upwards_modifier) ||
        !finite_input(point, "add_explosion_force", name()))
        return;
    if (!(radius > 0)) return;
    const Vector3 centre = world_center_of_mass();
    const float distance = length(centre - point);
    // Distance is taken to the centre of mass, so a large body whose edge alone is within the
    // radius feels nothing.
    if (distance >= radius) return;
    // Falls linearly from 1 at the point to 0 at the radius: 4 m away with a radius of 10 gives
    // 0.6, so a strength of 500 pushes with 300.
    const float falloff = 1.0f - distance / radius;
    // Lowering the source tilts the push upwards without affecting the falloff. With a modifier of
    // 3 and a body 4 m to the side at the same height, away is (4, 3, 0) and the direction (0.8,
    // 0.6, 0).
    const Vector3 from{point.x, point.y - upwards_modifier, point.z};
    const Vector3 away = centre - from;
    const float len = length(away);
    // A centre practically on the lowered source has no usable direction, so the push goes
    // straight up instead of dividing by zero.
    const Vector3 dir = len > 1e-6f ? away * (1.0f / len) : Vector3{0, 1, 0};
    // Acts through the centre of mass, so an explosion adds no spin.
    add_force(dir * (strength * falloff), mode);
}

void Rigidbody::move_position(Vector3 world_position) {
    if (!finite_input(world_position, "move_position", name())) return;
    // Just records the target; the transform is not touched here, and a later call replaces an
    // earlier target. The separate flag is needed because any finite position, zero included, is a
    // valid target.
    target_position_ = world_position;
    has_target_position_ = true;
    wake_up();
}

void Rigidbody::move_rotation(Quaternion world_rotation) {
    if (!std::isfinite(world_rotation.x) || !std::isfinite(world_rotation.y) ||
        !std::isfinite(world_rotation.z) || !std::isfinite(world_rotation.w)) {
        console::error("move_rotation: the rotation given to \"" + name() + "\" is not finite");
        return;
    }
    target_rotation_ = world_rotation;
    // Has its own flag, so a rotation target can be set without a position target.
    has_target_rotation_ = true;
    wake_up();
}

}  // namespace engine
