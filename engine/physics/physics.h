// Rigid-body physics: bodies, colliders, the world that steps them, and the queries game code asks.
//
// Contents: 1. results (Contact, RaycastHit)  2. Collider, BoxCollider, SphereCollider, CapsuleCollider
//           3. Rigidbody  4. PhysicsWorld, the engine service that steps and answers queries.
//
// The step. The engine calls PhysicsWorld::physics_step(0.02) after the components' on_physics_step calls
// of each physics step. In one step: destroyed colliders that still overlap something leave; every body
// reads its transform (code may move or teleport it), applies the forces accumulated since the last step,
// gravity and drag, integrates (semi-implicit Euler), and writes its transform's world position and
// rotation; then overlapping pairs are found, solid contacts are resolved (velocity into the surface
// removed with friction, then a push-out along the shortest separation), calm bodies may fall asleep,
// and last the trigger and contact callbacks run: all exits of the step, then all enters; the two sides of
// a pair hear it one after the other, the side that joined the world earlier first.
//
// Ownership. Colliders and bodies are components owned by their objects. They join the world when they
// become enabled on an object active in the hierarchy, and leave when disabled, switched off or destroyed;
// the world keeps raw pointers only to members and forgets them the moment they leave.
//
// Callbacks (each through Engine::guarded, on every live component of the collider's object, enabled or
// not, and of its attached body's object when that is a different object):
// - Trigger pairs (at least one is a trigger, at least one has a body, kinematic or not):
//   on_trigger_enter(other) on the first step they overlap, on_trigger_exit(other) when they stop.
//   An object switched on, a collider enabled or an object created inside a volume gets its enter on the
//   next step.
// - Contact pairs (two solid colliders within 1 cm, at least one on a non-kinematic body):
//   on_contact_enter / on_contact_exit with a Contact seen from the receiving side.
// - Pairs where neither collider has a body never report, nor do two colliders of the same body; the
//   world's layer matrix can rule out pairs of layers (all pairs on by default).
// - A collider that leaves while overlapping (disabled, its object switched off, destroyed) gives exit to
//   the other side at once (for a destroyed one: at the next step or at the end-of-frame destruction,
//   whichever comes first); the leaving side gets nothing more. A side never hears an exit without its
//   enter: a pair that ends while its enters are still being delivered is dropped for the side not yet
//   told.
// - While a scene unloads, its own objects hear no exits from it (everything there is going); objects in
//   other scenes, such as ones kept across loads, still do.
// - Callbacks may do anything (switch objects, destroy, add forces, create colliders, query): the world
//   copes with it between any two calls.
//
// Must not: call game code outside Engine::guarded; allocate on the heap in a steady step (storage is
// reused; it grows only when the scene does); step re-entrantly. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/physics/physics_shapes.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

// ============================================================================================================
// 1. Results
// ============================================================================================================

// A solid contact as seen by one side.
struct Contact {
    Ref<Collider> other;        // the collider touched; reads absent once it is destroyed
    Vector3 point;              // world point between the two surfaces, m
    Vector3 normal;             // unit, pointing from the other collider towards this side
    Vector3 relative_velocity;  // m/s at the point: this side's velocity minus the other's (before the
                                // response of that step); on exit, the last value seen
};

// The nearest (or one) hit of a ray.
struct RaycastHit {
    Ref<Collider> collider;  // the collider hit
    Vector3 point;           // world hit point, m
    Vector3 normal;          // unit outward surface normal at the point
    float distance = 0;      // m from the ray origin, >= 0
};

// ============================================================================================================
// 2. Colliders
// ============================================================================================================

// A collision shape on an object. Its layer is the object's layer; it moves with the object's transform,
// scaled by the lossy scale and turned by the world rotation. Its body is the Rigidbody on the same object
// or the nearest parent that has an enabled one; without one it is static. Not instantiated directly.
class Collider : public Component {
  public:
    // A trigger reports overlaps and is never pushed or pushes. Default false.
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool trigger);
    // The object's layer, 0..31.
    int layer() const;
    // The enabled Rigidbody on this object or the nearest parent having one; nullptr when static.
    Rigidbody* attached_rigidbody() const;
    // World box around the shape at the transform's current pose (also while disabled).
    Aabb bounds() const;
    // Friction coefficient along contact surfaces, >= 0 (default 0.6); a pair uses the mean of its two.
    float friction() const { return friction_; }
    // Refused with an error line when negative or not finite.
    void set_friction(float friction);
    // Bounciness 0..1 (default 0); a pair uses the larger; impacts slower than 1 m/s never bounce.
    float restitution() const { return restitution_; }
    // Refused with an error line outside 0..1.
    void set_restitution(float restitution);

    // Joining and leaving the world; a subclass that overrides these must call them.
    void on_enable() override;
    void on_disable() override;

  protected:
    explicit Collider(geom::ShapeKind kind) { local_.kind = kind; }
    // Subclasses call this after changing local_, so the world and the body's mass see the new shape.
    void shape_changed();
    geom::LocalShape local_;

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    int32_t slot_ = -1;    // index in the world's collider table, -1 when not a member
    uint32_t serial_ = 0;  // changes every time it joins, 0 when not a member
    bool trigger_ = false;
    float friction_ = 0.6f;
    float restitution_ = 0;
};

// An oriented box.
class BoxCollider final : public Collider {
  public:
    // size: edge lengths in local units (>= 0); center: local offset. Invalid values take the defaults.
    explicit BoxCollider(Vector3 size = {1, 1, 1}, Vector3 center = {});
    // Offset of the box's centre from the object's origin, local units (scaled and turned with it).
    Vector3 center() const { return local_.center; }
    // Non-finite values are refused with an error line.
    void set_center(Vector3 center);
    // Edge lengths, local units.
    Vector3 size() const { return local_.size; }
    // Negative or non-finite components are refused with an error line.
    void set_size(Vector3 size);
};

// A sphere; its radius is scaled by the largest component of the lossy scale.
class SphereCollider final : public Collider {
  public:
    // Invalid values take the defaults.
    explicit SphereCollider(float radius = 0.5f, Vector3 center = {});
    // Offset of the centre from the object's origin, local units.
    Vector3 center() const { return local_.center; }
    // Non-finite values are refused with an error line.
    void set_center(Vector3 center);
    // Local units, >= 0.
    float radius() const { return local_.radius; }
    // Negative or non-finite values are refused with an error line.
    void set_radius(float radius);
};

// A capsule: a segment along one local axis with hemispherical caps. Height is the full length including
// the caps (a height below 2 * radius gives a sphere).
class CapsuleCollider final : public Collider {
  public:
    // Invalid values take the defaults.
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = 1,
                             Vector3 center = {});
    // Offset of the centre from the object's origin, local units.
    Vector3 center() const { return local_.center; }
    // Non-finite values are refused with an error line.
    void set_center(Vector3 center);
    // Local units, >= 0; scaled by the larger of the two scales across the axis.
    float radius() const { return local_.radius; }
    // Negative or non-finite values are refused with an error line.
    void set_radius(float radius);
    // Local units along the axis, >= 0.
    float height() const { return local_.height; }
    // Negative or non-finite values are refused with an error line.
    void set_height(float height);
    // The local axis it lies along: 0 x, 1 y (default), 2 z.
    int direction() const { return local_.direction; }
    // Values other than 0, 1, 2 are refused with an error line.
    void set_direction(int axis);
};

// ============================================================================================================
// 3. Rigidbody
// ============================================================================================================

// How add_force and friends read their vector.
enum class ForceMode {
    Force,           // N (kg m/s^2), spread over the step: dv = F dt / m
    Acceleration,    // m/s^2, mass ignored: dv = a dt
    Impulse,         // N s, at once: dv = J / m
    VelocityChange,  // m/s, at once, mass ignored
};
// For torques the same four read N m, rad/s^2, N m s and rad/s, through the inertia where mass counts.

// Bits for Rigidbody::set_constraints: a frozen position axis never moves (world axis), a frozen rotation
// axis never turns (world axis), whatever forces, gravity or contacts do.
namespace freeze {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kPositionX = 1u << 0;
inline constexpr uint8_t kPositionY = 1u << 1;
inline constexpr uint8_t kPositionZ = 1u << 2;
inline constexpr uint8_t kRotationX = 1u << 3;
inline constexpr uint8_t kRotationY = 1u << 4;
inline constexpr uint8_t kRotationZ = 1u << 5;
inline constexpr uint8_t kPosition = kPositionX | kPositionY | kPositionZ;
inline constexpr uint8_t kRotation = kRotationX | kRotationY | kRotationZ;
inline constexpr uint8_t kAll = kPosition | kRotation;
}  // namespace freeze

// A body that the world moves. Dynamic bodies follow forces, gravity and contacts; kinematic ones follow
// move_position/move_rotation or their transform and push dynamic bodies without being pushed. The body
// owns its transform's world pose while dynamic. Velocities are world space, of the centre of mass; a
// kinematic body's velocities are those of its last move (what it pushes with).
class Rigidbody final : public Component {
  public:
    // kg, > 0 (default 1). Refused with an error line when not positive and finite.
    float mass() const { return mass_; }
    void set_mass(float kg);
    // m/s, world.
    Vector3 velocity() const { return velocity_; }
    void set_velocity(Vector3 v);
    // rad/s, world axis times rate.
    Vector3 angular_velocity() const { return angular_velocity_; }
    void set_angular_velocity(Vector3 w);
    // Linear damping per second, >= 0 (default 0): each step v *= 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void set_drag(float per_second);
    // Angular damping per second, >= 0 (default 0.05), applied the same way.
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float per_second);
    // Upper bound of the angular speed, rad/s (default 50); keeps thin fragments from spinning up wildly.
    float max_angular_velocity() const { return max_angular_velocity_; }
    void set_max_angular_velocity(float rad_per_s);
    // Whether the world's gravity acts on it (default true).
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    // A kinematic body ignores forces, gravity and contacts (default false).
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool on);
    // freeze:: bits; bits above kAll are ignored.
    uint8_t constraints() const { return constraints_; }
    void set_constraints(uint8_t bits);

    // Diagonal inertia, kg m^2, about the centre of mass along the body's own axes, from the attached solid
    // (non-trigger) colliders spread by volume; without colliders that of a 1 m wide sphere.
    Vector3 inertia_tensor();
    // Centre of mass relative to the body's position in its rotated (unscaled) frame, m.
    Vector3 center_of_mass();
    // Centre of mass in world space, m.
    Vector3 world_center_of_mass();
    // Velocity of a world point moving with the body, m/s.
    Vector3 point_velocity(Vector3 world_point);

    // Forces are summed until the next step, applied there once and cleared. Kinematic bodies drop them.
    // World-space force through the centre of mass.
    void add_force(Vector3 force, ForceMode mode = ForceMode::Force);
    // Force given in the body's own axes (turned by its current rotation).
    void add_relative_force(Vector3 force, ForceMode mode = ForceMode::Force);
    // World-space torque.
    void add_torque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Torque given in the body's own axes.
    void add_relative_torque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // World force at a world point: the force through the centre of mass plus its torque about it.
    void add_force_at_position(Vector3 force, Vector3 point, ForceMode mode = ForceMode::Force);
    // A push away from `point`: strength * (1 - d / radius) along the direction from the point to the
    // centre of mass, d being their distance; full at the centre, 0 at the radius and nothing beyond (a
    // radius <= 0 pushes nothing). upwards_modifier (m) lifts the direction as if the explosion were that
    // far below `point`; the falloff still uses `point`. A body exactly at the point is pushed up.
    void add_explosion_force(float strength, Vector3 point, float radius, float upwards_modifier = 0,
                             ForceMode mode = ForceMode::Force);

    // Kinematic: reach this world position (rotation) at the next step, moving through the space between
    // so dynamic bodies are pushed. Dynamic: placed there at the next step, velocities kept.
    void move_position(Vector3 world_position);
    void move_rotation(Quaternion world_rotation);

    // A dynamic body that has barely moved for half a second (under 2 cm/s and 2 degrees/s) sleeps, and one
    // that has all but stopped (under 5 mm/s and half a degree a second) for a fifth of a second sleeps
    // sooner: it stops integrating, and its pairs with colliders that also stay put are kept as they are (no
    // exits, no enters) without being tested. It wakes on any non-zero force or torque, a velocity or setting
    // change, when code moves its transform, when something moving touches it, and when a pair of it ends
    // (its support went away). Kinematic bodies never sleep.
    bool is_sleeping() const { return asleep_; }
    // Wakes it now (it sleeps again once it has been calm long enough, as above).
    void wake_up() {
        asleep_ = false;
        calm_steps_ = still_steps_ = 0;
    }

    // Joining and leaving the world.
    void on_enable() override;
    void on_disable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;
    void update_mass_properties();
    void ensure_mass_properties() {
        if (mass_dirty_) update_mass_properties();
    }
    void clear_pending() {
        force_ = acceleration_ = impulse_ = velocity_change_ = {};
        torque_ = angular_acceleration_ = angular_impulse_ = angular_velocity_change_ = {};
    }

    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    float max_angular_velocity_ = 50;
    bool use_gravity_ = true;
    bool kinematic_ = false;
    uint8_t constraints_ = 0;
    bool mass_dirty_ = true;
    bool has_target_position_ = false;
    bool has_target_rotation_ = false;
    bool has_previous_ = false;
    bool asleep_ = false;
    uint16_t calm_steps_ = 0;   // steps in a row below the sleep speeds
    uint16_t still_steps_ = 0;  // steps in a row below the still speeds
    int32_t index_ = -1;        // in the world's body list, -1 when not a member
    Vector3 velocity_, angular_velocity_;
    // Pending until the next step, world space: force N, acceleration m/s^2, impulse N s, velocity m/s.
    Vector3 force_, acceleration_, impulse_, velocity_change_;
    // The same for turning: N m, rad/s^2, N m s, rad/s.
    Vector3 torque_, angular_acceleration_, angular_impulse_, angular_velocity_change_;
    Vector3 target_position_;
    Quaternion target_rotation_;
    Vector3 local_center_;               // centre of mass, body frame, m
    Vector3 inertia_{0.1f, 0.1f, 0.1f};  // kg m^2, body frame
    Vector3 previous_center_;            // world centre of mass at the last step (kinematic velocity)
    Quaternion previous_rotation_;
    Vector3 written_position_;  // pose the world left the transform in, to notice code moving it
    Quaternion written_rotation_;
    geom::Mat3 sleep_inverse_inertia_;  // world inverse inertia kept while asleep
};

// ============================================================================================================
// 4. PhysicsWorld
// ============================================================================================================

// The engine's physics service: reach it with physics() or Engine::current().service<PhysicsWorld>().
// Queries skip colliders that are disabled, destroyed or on objects not active in the hierarchy. They see
// the world as of the last step, plus colliders enabled or reshaped since (at their current pose); after
// moving static colliders by hand, sync_transforms() lets a query see them before the next step. Triggers
// are not hit by queries unless hit_triggers is set, and a ray that starts inside a collider does not hit
// that collider. Queries may run at any time, also from inside callbacks; raycast allocates nothing.
class PhysicsWorld final : public FrameService {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One step of dt seconds (the engine passes 0.02); non-positive or non-finite dt does nothing.
    void physics_step(double dt) override;
    // The scene about to unload stops hearing exits; cleared when a scene has loaded or a step runs.
    void scene_unloading(const Scene& scene) override;
    void scene_loaded(const Scene& scene) override;

    // --- Settings ---
    // m/s^2, default (0, -9.81, 0).
    Vector3 gravity() const;
    void set_gravity(Vector3 g);
    // Whether colliders on layers a and b (0..31) may touch or trigger each other (default true, symmetric).
    // Out-of-range layers are refused with an error line (and read as false).
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;
    // Distance within which two solid colliders count as touching, m.
    static constexpr float kContactSkin = 0.01f;
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    // --- Queries ---
    // The nearest collider along the ray within max_distance (m) on a layer of layer_mask. `direction` need
    // not be unit length; a zero or non-finite one, or a negative max_distance, hits nothing.
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float max_distance = kUnlimited,
                                      uint32_t layer_mask = kAllLayers, bool hit_triggers = false);
    // Every collider the ray crosses, nearest first (one hit each: where the ray enters it).
    std::vector<RaycastHit> raycast_all(Vector3 origin, Vector3 direction, float max_distance = kUnlimited,
                                        uint32_t layer_mask = kAllLayers, bool hit_triggers = false);
    // Colliders overlapping or touching a sphere of `radius` (m, >= 0) at `center`, in no set order.
    std::vector<Ref<Collider>> overlap_sphere(Vector3 center, float radius, uint32_t layer_mask = kAllLayers,
                                              bool hit_triggers = false);
    // Re-reads every collider's pose now, for queries before the next step.
    void sync_transforms();

    // --- Counts ---
    // Colliders and bodies that are members now.
    std::size_t collider_count() const;
    std::size_t body_count() const;
    // Steps taken so far.
    uint64_t step_count() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    struct State;
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void collider_changed(Collider& c);
    void add_body(Rigidbody& b);
    void remove_body(Rigidbody& b);
    std::unique_ptr<State> s_;
};

// The current engine's physics world (made on first use).
inline PhysicsWorld& physics() {
    return Engine::current().service<PhysicsWorld>();
}

}  // namespace engine
