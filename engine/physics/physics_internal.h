// Internal to the physics world: the state behind PhysicsWorld, shared by its source files (the world and
// its step, the pairs, the solver, the queries, and the component setters). Nothing outside
// engine/physics/ includes it.
//
//
// Colliders are split in two sets. Colliders without a body that have not moved for a few steps live in a
// box tree that is rebuilt only when that set changes (buildings, props; grounds too wide for the tree are
// tested directly); everything else (colliders on bodies, and bodiless ones that moved lately) is "loose":
// re-read every step and swept along x, layer by layer against the layers it meets (so debris on a layer
// that ignores itself costs nothing among itself). Pairs come from the sweep among loose colliders and from
// tree queries of loose colliders on awake bodies, so two colliders without a body are never even compared.
// Pairs that overlap are remembered in a hash table keyed by the two colliders' membership serials;
// comparing it with the last step gives the enters and exits, and it keeps each contact's impulses so
// the next step's solve starts from them. The solver splits the contacts into islands of bodies that push
// each other; each island stops iterating as soon as it has settled, and contact points are set up and
// solved four at a time, a point of a different island in each SIMD lane. Bodies that stay calm sleep, and
// pairs between things that are all asleep or settled are kept without being tested. All per-step storage is
// kept between steps, so a steady step allocates nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/physics/physics.h"
#include "engine/physics/physics_tree.h"

namespace engine {

namespace physics_detail {

using geom::cross;
using geom::dot;
using geom::length;
using geom::mul;
using geom::rotate;

constexpr float kSkin = PhysicsWorld::kContactSkin;
constexpr uint16_t kSettleSteps = 8;     // unmoved steps before a bodiless collider joins the tree
constexpr float kWideCollider = 64;      // m across, beyond which a settled collider stays out of the tree
constexpr float kBounceSpeed = 1.0f;     // m/s; slower impacts never bounce, so resting contacts stay put
constexpr float kWarmReach = 0.03f;      // m a contact point may move and still reuse last step's impulse
constexpr float kSolverSettled = 1e-3f;  // m/s: a solver pass that changes less than this ends the solve
constexpr float kSleepSpeed = 0.02f;     // m/s below which a body counts as calm
constexpr float kSleepSpin = 0.035f;     // rad/s (2 degrees a second) likewise
constexpr uint16_t kSleepSteps = 25;     // calm steps in a row before it sleeps (0.5 s)
constexpr float kStillSpeed = 0.005f;    // m/s: a body this slow has all but stopped...
constexpr float kStillSpin = 0.0087f;    // rad/s (half a degree a second)
constexpr uint16_t kStillSteps = 10;     // ...and sleeps after this many such steps in a row (0.2 s)
constexpr uint32_t kMaxSerial = 0x7fffffffu;  // serials stay below bit 31: pair keys use bit 63

enum Where : uint8_t { kNowhere, kLoose, kFixed };
enum PairKind : uint8_t { kTriggerPair, kContactPair };

inline bool nonzero(Vector3 v) {
    return v.x != 0 || v.y != 0 || v.z != 0;
}

// A cheap signature of the parent chain, so a re-parented collider looks for its body again.
inline uintptr_t chain_of(const Transform& t) {
    uintptr_t h = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        h = (h * 1000003u) ^ reinterpret_cast<uintptr_t>(p);
    return h;
}

inline Vector3 perpendicular(Vector3 n) {
    const Vector3 a = std::fabs(n.x) < 0.57f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    const Vector3 p = cross(n, a);
    return p * (1.0f / length(p));
}

// q turned by the world angular velocity w (of length rate, rad/s) for dt seconds. The result is unit
// length to float precision; a transform normalises it once more when it takes it.
inline Quaternion integrate_rotation(Quaternion q, Vector3 w, float rate, float dt) {
    if (!(rate * dt > 1e-9f)) return q;
    const float half = 0.5f * rate * dt;
    const float s = std::sin(half) / rate;
    const Quaternion d{w.x * s, w.y * s, w.z * s, std::cos(half)};
    const Quaternion r{
        d.w * q.x + d.x * q.w + d.y * q.z - d.z * q.y, d.w * q.y - d.x * q.z + d.y * q.w + d.z * q.x,
        d.w * q.z + d.x * q.y - d.y * q.x + d.z * q.w, d.w * q.w - d.x * q.x - d.y * q.y - d.z * q.z};
    const float k = 1.0f / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x * k, r.y * k, r.z * k, r.w * k};
}

// The world angular velocity that turns `from` into `to` in dt seconds.
inline Vector3 rotation_rate(Quaternion from, Quaternion to, float dt) {
    Quaternion d = to * from.inverse();
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (s < 1e-7f) return {};
    const float angle = 2.0f * std::atan2(s, d.w);
    return Vector3{d.x, d.y, d.z} * (angle / (s * dt));
}

// Components too small to matter become exact zeros: damping a resting body's speeds would otherwise
// walk them into subnormal floats, which are many times slower to compute with.
inline Vector3 snap_tiny(Vector3 v) {
    constexpr float kTinySpeed = 1e-9f;
    return {std::fabs(v.x) < kTinySpeed ? 0.0f : v.x, std::fabs(v.y) < kTinySpeed ? 0.0f : v.y,
            std::fabs(v.z) < kTinySpeed ? 0.0f : v.z};
}

// Zeroes the world axes whose bit is set (bit 0 x, 1 y, 2 z).
inline Vector3 drop_axes(Vector3 v, unsigned bits) {
    if (bits & 1u) v.x = 0;
    if (bits & 2u) v.y = 0;
    if (bits & 4u) v.z = 0;
    return v;
}

// The matrix with the rows and columns of the set axes zeroed: no turning about a frozen world axis.
inline geom::Mat3 cut_axes(geom::Mat3 m, unsigned bits) {
    for (int i = 0; i < 3; ++i)
        if (bits & (1u << i)) {
            m.row[i] = {};
            for (auto& row : m.row) geom::set_comp(row, i, 0);
        }
    return m;
}

inline uint64_t mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    return k ^ (k >> 33);
}

// One remembered overlapping pair; `a` has the lower serial. Contact data is as `a` sees it.
struct PairRecord {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    uint32_t serial_a = 0, serial_b = 0;
    uint32_t seen = 0;  // last step it was found overlapping
    uint8_t kind = kTriggerPair;
    bool is_new = false;                  // found this step for the first time
    bool ended = false;                   // no longer overlapping (or a side left); dropped at the next step
    bool told_a = false, told_b = false;  // enter delivered to that side
    Vector3 point, normal, velocity;
    // The solver's impulses of the last step, to start the next one from (contacts only). Points are
    // kept relative to the centre of mass of `a`'s body (world points for a static `a`).
    uint8_t warm_count = 0;
    Vector3 warm_at[4];
    float warm_normal[4];
    Vector3 warm_friction[4];  // friction impulse on `a`, world
};

// Open addressing with linear probing. Records are only inserted while a step searches for pairs, never
// while game code runs, so references to records stay valid through the callbacks.
class PairTable {
  public:
    static constexpr uint64_t kEmpty = 0;
    static constexpr uint64_t kGone = ~uint64_t{0};

    std::size_t capacity() const { return slots_.size(); }
    PairRecord& at(std::size_t i) { return slots_[i]; }
    std::size_t index_of(const PairRecord& r) const { return static_cast<std::size_t>(&r - slots_.data()); }
    // Bumped whenever records move, which makes every index taken before it stale.
    uint32_t moves() const { return moves_; }
    static bool holds(const PairRecord& r) { return r.key != kEmpty && r.key != kGone; }

    // The record for key, or nullptr.
    PairRecord* find(uint64_t key) {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = mix(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i].key == key) return &slots_[i];
            if (slots_[i].key == kEmpty) return nullptr;
        }
    }

    // The record for key, inserted (and `inserted` set) when it is not there yet.
    PairRecord& touch(uint64_t key, bool& inserted);

    // Ended records become tombstones. Every step walks the whole table, so it stays inline.
    void purge() {
        for (auto& r : slots_)
            if (holds(r) && r.ended) {
                r.key = kGone;
                --live_;
            }
    }

  private:
    void rehash();

    std::vector<PairRecord> slots_, spare_;
    std::size_t used_ = 0;  // live records plus tombstones
    std::size_t live_ = 0;
    uint32_t moves_ = 0;
};

struct LooseEntry {
    Aabb box;
    uint32_t slot;
};

// A body as the solver sees it; the last entry of the list stands for every static collider.
struct SolverBody {
    Vector3 v, w;  // velocity, angular velocity
    Vector3 com;   // world centre of mass
    Vector3 im;    // inverse mass per world axis (0 where frozen, for kinematic and static)
    geom::Mat3 ii = geom::Mat3::zero();  // world inverse inertia (frozen axes cut out)
    Vector3 dp;                          // push-out gathered this step
    Vector3 origin;                      // the body's position after integration
    bool responds = false;               // impulses change it (dynamic and not wholly frozen)
    // `ii` is worked out only when a contact needs it, from these.
    bool ii_ready = true;
    uint8_t frozen_turns = 0;
    Quaternion rotation;
    Vector3 inverse_inertia;  // body frame
};

inline const geom::Mat3& world_inverse_inertia(SolverBody& b) {
    if (!b.ii_ready) {
        b.ii = cut_axes(geom::rotate_diagonal(b.rotation, b.inverse_inertia), b.frozen_turns);
        b.ii_ready = true;
    }
    return b.ii;
}

// World position and rotation; roots are read straight from their fields.
inline void world_pose(const Transform& t, Vector3& position, Quaternion& rotation) {
    if (t.parent()) {
        position = t.position();
        rotation = t.rotation();
    } else {
        position = t.local_position();
        rotation = t.local_rotation();
    }
}

struct SolverPair {
    int32_t a, b;
    Vector3 n;              // from b to a
    float depth;            // penetration, m (negative: still apart)
    float mu, e;            // friction and bounciness of the pair
    uint64_t key;           // its pair record, for keeping the impulses
    uint32_t record;        // index of that record, valid while the table has not moved
    bool swap;              // the record's `a` is this pair's b
    bool moves;             // a responds (when neither side does, the pair only reports)
    bool fresh;             // a point of it has no impulse from last step to start from
    uint32_t first, count;  // its contacts
    uint32_t island;        // the bodies it joins, solved apart from other islands
};

// Four floats in one SIMD register. The contact solver works on four points at once, one per lane.
using F4 = float __attribute__((vector_size(16)));

inline F4 splat(float s) {
    return F4{s, s, s, s};
}
inline F4 f4(Vector3 v) {
    return F4{v.x, v.y, v.z, 0.0f};
}
inline F4 lanes_max(F4 a, F4 b) {
    return a > b ? a : b;
}
inline F4 lanes_min(F4 a, F4 b) {
    return a < b ? a : b;
}
inline F4 lanes_abs(F4 a) {
    return a < 0 ? -a : a;
}

inline F4 lanes_sqrt(F4 v) {
#if defined(__SSE__)
    return _mm_sqrt_ps(v);
#else
    for (int l = 0; l < 4; ++l) v[l] = std::sqrt(v[l]);
    return v;
#endif
}

// A contact point as the pair search found it; the solver sets its rows up from this. Each F4 carries a
// fourth value, so setting up four points reads them with four loads and one transpose.
struct SolverContact {
    F4 point;      // world point; then the gap along the normal there, m (negative: depth)
    F4 normal;     // from b to a; then the pair's friction
    F4 impulse;    // friction impulse on a (world), then the normal impulse: last step's found near here,
                   // then this step's
    Vector3 at;    // the point relative to the record side's centre of mass, for warm starts
    float bounce;  // the pair's restitution
    uint32_t pair;
};

// Four vectors, one per lane, kept by coordinate.
struct Lanes3 {
    F4 x, y, z;
};
inline Lanes3 operator+(const Lanes3& a, const Lanes3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Lanes3 operator-(const Lanes3& a, const Lanes3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Lanes3 operator*(const Lanes3& a, F4 s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Lanes3 mul(const Lanes3& a, const Lanes3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline F4 dot(const Lanes3& a, const Lanes3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Lanes3 cross(const Lanes3& a, const Lanes3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Four points, one per lane, with their rows (normal, two tangents) set up.
struct SolverQuad {
    Lanes3 n, t1, t2;                         // normal (from b to a) and tangents
    Lanes3 rna, rt1a, rt2a, ina, it1a, it2a;  // a's lever arm x each direction, and a's inverse inertia on it
    Lanes3 rnb, rt1b, rt2b, inb, it1b, it2b;  // the same for b; set only when two_sided
    Lanes3 ima, imb;                          // inverse masses per world axis (imb: when two_sided)
    F4 mn, mt1, mt2;                          // effective masses
    F4 kn, kt1, kt2;                          // their inverses (0 where the mass is 0)
    F4 c1, c2;                                // tangent velocity a unit normal impulse makes
    F4 target, target1, target2;              // wanted velocities of a relative to b along n, t1, t2
    F4 mu;
    F4 jn, jt1, jt2;      // accumulated impulses
    int32_t a[4], b[4];   // motion entries; b is the fixed stand-in where b does not respond
    uint32_t contact[4];  // kEmpty for a lane with nothing to solve
    uint32_t island[4];
    bool two_sided;  // some lane's b responds
    static constexpr uint32_t kEmpty = UINT32_MAX;
};

// A body's velocities while the passes run.
struct SolverMotion {
    F4 v, w;
};
// What setting up a body's points reads: centre of mass, inverse mass per axis, inverse inertia rows.
struct SolverFrame {
    F4 com, im, i0, i1, i2;
};

struct PairEvent {
    uint32_t record;
    uint8_t side;
};

}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::State {
    struct Slot {
        Collider* collider = nullptr;   // null: free
        const Transform* tf = nullptr;  // the collider's transform (lives as long as the collider)
        Rigidbody* body = nullptr;      // attached member body, cached
        uint32_t serial = 0;
        uint32_t body_gen = 0;  // body_gen when `body` was looked up
        uintptr_t chain = 0;    // parent chain when `body` was looked up
        geom::Shape shape;
        Aabb box;
        Vector3 pos, scale;  // pose as last read
        Quaternion rot;
        uint8_t where = kNowhere;
        bool dirty = true;   // shape must be rebuilt on the next read
        uint16_t still = 0;  // steps without moving (bodiless loose colliders)
    };

    std::vector<Slot> slots;
    std::vector<uint32_t> free_slots;
    std::vector<uint32_t> freed;  // left since the last step; reused once the tree no longer names them
    std::vector<uint32_t> fresh;  // joined since the last step: re-read before queries
    std::vector<uint32_t> fixed;  // slots in the tree
    std::vector<LooseEntry> loose;
    std::vector<LooseEntry> sweep;     // the loose colliders grouped by layer, each group along x
    std::vector<uint8_t> loose_layer;  // per loose entry, its group this step
    uint32_t
        layer_start[2 * kLayerCount + 1];  // each group's start in `sweep`: layers, then quiet ones by layer
    std::vector<Aabb> tree_boxes;
    std::vector<uint32_t> tree_ids;
    std::vector<uint32_t> wide;  // settled colliders too wide for the tree (grounds): tested directly
    geom::BoxTree tree;
    bool tree_dirty = false;
    std::vector<Rigidbody*> bodies;  // null holes until the next step
    std::vector<Collider*> doomed;
    std::vector<Rigidbody*> doomed_bodies;
    uint32_t body_gen = 1;  // bumped whenever a body joins or leaves
    uint32_t next_serial = 1;
    uint32_t step_id = 0;
    uint64_t steps = 0;
    std::size_t collider_members = 0, body_members = 0;
    Vector3 gravity{0, -9.81f, 0};
    uint32_t matrix[kLayerCount];
    int iterations = 6;  // velocity passes of the contact solver per step
    float dt = 0.02f;
    bool stepping = false;
    const Scene* unloading = nullptr;  // its objects hear nothing more (compared, never read)

    PairTable pairs;
    std::vector<SolverBody> sbodies;
    std::vector<SolverPair> spairs;
    std::vector<SolverContact> scontacts;
    std::vector<SolverQuad> squads;
    std::vector<uint32_t> live_quads;   // quads with a lane whose island is still being solved
    std::vector<SolverMotion> smotion;  // per solver body, and a last one for sides that do not respond
    std::vector<SolverFrame> sframe;
    std::vector<uint8_t> framed;          // per solver body, whether a pair touches it this step
    std::vector<std::size_t> in_pairs;    // those bodies
    std::vector<uint32_t> island_root;    // per solver body, union-find over bodies that push each other
    std::vector<uint32_t> island_id;      // per solver body root, its island's index
    std::vector<uint32_t> island_size;    // per island, its contacts
    std::vector<uint8_t> island_fresh;    // per island, whether a contact of it has no warm start
    std::vector<float> island_change;     // per island, the largest change of the pass
    std::vector<uint8_t> island_settled;  // per island
    static constexpr int kLanes = 4;
    std::vector<uint32_t> lane_contacts[kLanes];  // contacts per lane, island after island
    std::vector<PairEvent> exits, enters;
    // Per body, this step: kCalm (under the sleep speeds), with kStopped (under the still speeds too).
    std::vector<uint8_t> calm;
    static constexpr uint8_t kCalm = 1, kStopped = 2;

    State() { std::fill(std::begin(matrix), std::end(matrix), ~0u); }

    // --- Membership ---

    // Reads the collider's transform; rebuilds the shape when the pose changed. Returns true when it did.
    bool read_pose(Slot& s) {
        const Transform& t = *s.tf;
        Vector3 p, sc;
        Quaternion q;
        if (!t.parent()) {  // most colliders sit on root objects: read the fields without walking a chain
            p = t.local_position();
            q = t.local_rotation();
            sc = t.local_scale();
        } else {
            p = t.position();
            q = t.rotation();
            sc = t.lossy_scale();
        }
        if (!s.dirty && p == s.pos && q == s.rot && sc == s.scale) return false;
        if (s.body && !(sc == s.scale)) s.body->mass_dirty_ = true;
        s.pos = p;
        s.rot = q;
        s.scale = sc;
        s.shape = geom::place(s.collider->local_, p, q, sc);
        s.box = geom::bounds(s.shape);
        s.dirty = false;
        return true;
    }

    void resolve_body(Slot& s);

    // The body link is stale when a body joined or left, or the collider's parents changed.
    void check_body(Slot& s) {
        if (s.body_gen != body_gen || s.chain != chain_of(*s.tf)) resolve_body(s);
    }

    void to_loose(uint32_t idx) {
        Slot& s = slots[idx];
        if (s.where == kFixed) tree_dirty = true;
        s.where = kLoose;
        s.still = 0;
        loose.push_back({s.box, idx});
    }

    void add_collider(Collider& c);

    void remove_collider(Collider& c);

    void collider_changed(Collider& c);

    void add_body(Rigidbody& b);

    void remove_body(Rigidbody& b);

    // --- Callbacks ---

    static bool live(const Collider* c, uint32_t serial) { return c->serial_ == serial && !c->destroyed(); }

    // call(component) inside the exception boundary for every live component of the collider's object and
    // of its body's object, while ok() holds. Components added by a callback are reached too.
    template <class Call, class Ok>
    void send(Collider& self, const char* what, Call&& call, Ok&& ok) {
        SceneObject& own = self.object();
        Rigidbody* body = self.slot_ >= 0 ? slots[static_cast<std::size_t>(self.slot_)].body : nullptr;
        SceneObject* carrier =
            body && !body->destroyed() && &body->object() != &own ? &body->object() : nullptr;
        for (SceneObject* o : {&own, carrier}) {
            if (!o || &o->scene() == unloading) continue;
            for (std::size_t i = 0; i < o->components().size(); ++i) {
                if (!ok()) return;
                Component* c = o->components()[i].get();
                if (!c->destroyed()) Engine::guarded(what, c, [&] { call(*c); });
            }
        }
    }

    void deliver(PairRecord& r, int side, bool enter);

    // A collider left: its pairs end, and the side that stays gets its exit now.
    void end_pairs_of(uint32_t serial);

    void dispatch();

    // --- The step ---

    // Bodiless colliders: the tree's members stay unless they moved; loose ones settle into the tree.
    void refresh_colliders();

    // Forces, gravity, drag and integration of one body; fills its solver entry.
    void integrate(Rigidbody& b, SolverBody& sb);

    void add_contacts(int32_t a, int32_t b, const geom::Manifold& m, float mu, float e, const PairRecord& r,
                      bool swap);

    // The rows of a quad whose lanes are filled in, from its contacts and bodies.
    void set_up(SolverQuad& q);

    PairRecord& record(const Slot& A, const Slot& B, PairKind kind, Vector3 point, Vector3 normal,
                       Vector3 velocity);

    // Asleep, or static and settled in the tree.
    static bool quiet(const Slot& s) { return s.body ? s.body->asleep_ : s.where == kFixed; }

    // The narrow phase of one candidate pair.
    void consider(uint32_t ia, uint32_t ib);

    // Calls f(slot) for every settled static collider whose box overlaps `box`.
    template <class F>
    void settled_overlapping(const Aabb& box, F&& f) {
        tree.query(box, [&](uint32_t idx) {
            if (slots[idx].where == kFixed) f(idx);
        });
        for (uint32_t idx : wide)
            if (slots[idx].where == kFixed && slots[idx].box.overlaps(box)) f(idx);
    }

    void find_pairs();

    // Groups the contact pairs into islands of bodies that push each other (static and kinematic sides
    // join nothing); returns how many there are.
    uint32_t find_islands();

    void solve(uint32_t moves_at_search);

    // Which bodies were calm this step: slow, and (for a sleeper) not pushed. A resting body sinks by its
    // gravity each step and is pushed back out, so an awake one is judged by its speeds alone.
    void judge_calm();

    // Bodies that were not calm wake; calm ones count towards sleep.
    void update_sleep();

    void step(float step_dt);

    // Colliders joined or reshaped since the last step are read at their current pose before a query.
    void refresh_fresh();

    bool eligible(const Slot& s, uint32_t mask, bool triggers) const {
        if (!s.collider || s.collider->destroyed()) return false;
        if (!((mask >> (s.collider->object().layer() & 31)) & 1u)) return false;
        return triggers || !s.collider->trigger_;
    }

    // Calls f(slot index, max&) for every member whose box the ray crosses.
    template <class F>
    void ray_candidates(Vector3 o, Vector3 d, float max_distance, F&& f) {
        tree.raycast(o, d, max_distance, [&](uint32_t idx, float& limit) {
            if (slots[idx].where == kFixed) f(idx, limit);
        });
        const Vector3 inv = geom::BoxTree::inverse(d);
        float enter = 0;
        for (uint32_t idx : wide)
            if (slots[idx].where == kFixed && geom::ray_aabb(slots[idx].box, o, inv, max_distance, enter))
                f(idx, max_distance);
        for (std::size_t i = 0; i < loose.size(); ++i) {
            const uint32_t idx = loose[i].slot;
            const Slot& s = slots[idx];
            if (s.where != kLoose || !geom::ray_aabb(s.box, o, inv, max_distance, enter)) continue;
            f(idx, max_distance);
        }
    }
};

}  // namespace engine
