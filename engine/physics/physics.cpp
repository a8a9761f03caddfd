// The physics world: membership of colliders and bodies, the step, the contact solver, the callbacks and
// the queries.
//
// Colliders are split in two sets. Colliders without a body that have not moved for a few steps live in a
// box tree that is rebuilt only when that set changes (buildings, props; grounds too wide for the tree are
// tested directly); everything else (colliders on bodies, and bodiless ones that moved lately) is "loose":
// re-read every step and swept along x. Pairs come from the sweep among loose colliders and from tree
// queries of loose colliders on awake bodies, so two colliders without a body are never even compared.
// Pairs that overlap are remembered in a hash table keyed by the two colliders' membership serials;
// comparing it with the last step gives the enters and exits, and it keeps each contact's impulses so
// the next step's solve starts from them. Bodies that stay calm sleep, and pairs between things that are
// all asleep or settled are kept without being tested. All per-step storage is kept between steps, so a
// steady step allocates nothing.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/console.h"
#include "engine/physics/physics_tree.h"

namespace engine {

using geom::cross;
using geom::dot;
using geom::length;
using geom::mul;
using geom::rotate;

namespace {

constexpr float kSkin = PhysicsWorld::kContactSkin;
constexpr uint16_t kSettleSteps = 8;     // unmoved steps before a bodiless collider joins the tree
constexpr float kWideCollider = 64;      // m across, beyond which a settled collider stays out of the tree
constexpr float kBounceSpeed = 1.0f;     // m/s; slower impacts never bounce, so resting contacts stay put
constexpr float kWarmReach = 0.03f;      // m a contact point may move and still reuse last step's impulse
constexpr float kSolverSettled = 1e-3f;  // m/s: a solver pass that changes less than this ends the solve
constexpr float kSleepSpeed = 0.02f;     // m/s below which a body counts as calm
constexpr float kSleepSpin = 0.035f;     // rad/s (2 degrees a second) likewise
constexpr uint16_t kSleepSteps = 25;     // calm steps in a row before it sleeps (0.5 s)
constexpr uint32_t kMaxSerial = 0x7fffffffu;  // serials stay below bit 31: pair keys use bit 63

enum Where : uint8_t { kNowhere, kLoose, kFixed };
enum PairKind : uint8_t { kTriggerPair, kContactPair };

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool nonzero(Vector3 v) {
    return v.x != 0 || v.y != 0 || v.z != 0;
}

// A cheap signature of the parent chain, so a re-parented collider looks for its body again.
uintptr_t chain_of(const Transform& t) {
    uintptr_t h = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        h = (h * 1000003u) ^ reinterpret_cast<uintptr_t>(p);
    return h;
}

Vector3 perpendicular(Vector3 n) {
    const Vector3 a = std::fabs(n.x) < 0.57f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    const Vector3 p = cross(n, a);
    return p * (1.0f / length(p));
}

// q turned by the world angular velocity w for dt seconds.
Quaternion integrate_rotation(Quaternion q, Vector3 w, float dt) {
    const float rate = length(w);
    if (!(rate * dt > 1e-9f)) return q;
    const float half = 0.5f * rate * dt;
    const float s = std::sin(half) / rate;
    const Quaternion d{w.x * s, w.y * s, w.z * s, std::cos(half)};
    return (d * q).normalized();
}

// The world angular velocity that turns `from` into `to` in dt seconds.
Vector3 rotation_rate(Quaternion from, Quaternion to, float dt) {
    Quaternion d = to * from.inverse();
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (s < 1e-7f) return {};
    const float angle = 2.0f * std::atan2(s, d.w);
    return Vector3{d.x, d.y, d.z} * (angle / (s * dt));
}

// Components too small to matter become exact zeros: damping a resting body's speeds would otherwise
// walk them into subnormal floats, which are many times slower to compute with.
Vector3 snap_tiny(Vector3 v) {
    constexpr float kTinySpeed = 1e-9f;
    return {std::fabs(v.x) < kTinySpeed ? 0.0f : v.x, std::fabs(v.y) < kTinySpeed ? 0.0f : v.y,
            std::fabs(v.z) < kTinySpeed ? 0.0f : v.z};
}

// Zeroes the world axes whose bit is set (bit 0 x, 1 y, 2 z).
Vector3 drop_axes(Vector3 v, unsigned bits) {
    if (bits & 1u) v.x = 0;
    if (bits & 2u) v.y = 0;
    if (bits & 4u) v.z = 0;
    return v;
}

// The matrix with the rows and columns of the set axes zeroed: no turning about a frozen world axis.
geom::Mat3 cut_axes(geom::Mat3 m, unsigned bits) {
    for (int i = 0; i < 3; ++i)
        if (bits & (1u << i)) {
            m.row[i] = {};
            for (auto& row : m.row) geom::set_comp(row, i, 0);
        }
    return m;
}

uint64_t mix(uint64_t k) {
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

    PairRecord& touch(uint64_t key, bool& inserted) {
        if ((used_ + 1) * 2 > slots_.size()) rehash();
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = mix(key) & mask;
        std::size_t gone = SIZE_MAX;
        for (;;) {
            const uint64_t k = slots_[i].key;
            if (k == key) {
                inserted = false;
                return slots_[i];
            }
            if (k == kEmpty) break;
            if (k == kGone && gone == SIZE_MAX) gone = i;
            i = (i + 1) & mask;
        }
        if (gone != SIZE_MAX) {
            i = gone;
        } else {
            ++used_;
        }
        ++live_;
        slots_[i] = PairRecord{};
        slots_[i].key = key;
        inserted = true;
        return slots_[i];
    }

    // Ended records become tombstones.
    void purge() {
        for (auto& r : slots_)
            if (holds(r) && r.ended) {
                r.key = kGone;
                --live_;
            }
    }

  private:
    void rehash() {
        std::size_t cap = 64;
        while (cap < 4 * (live_ + 1)) cap *= 2;
        spare_.assign(cap, PairRecord{});
        const std::size_t mask = cap - 1;
        for (const auto& r : slots_) {
            if (!holds(r)) continue;
            std::size_t i = mix(r.key) & mask;
            while (spare_[i].key != kEmpty) i = (i + 1) & mask;
            spare_[i] = r;
        }
        slots_.swap(spare_);
        used_ = live_;
        ++moves_;
    }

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

const geom::Mat3& world_inverse_inertia(SolverBody& b) {
    if (!b.ii_ready) {
        b.ii = cut_axes(geom::rotate_diagonal(b.rotation, b.inverse_inertia), b.frozen_turns);
        b.ii_ready = true;
    }
    return b.ii;
}

// World position and rotation; roots are read straight from their fields.
void world_pose(const Transform& t, Vector3& position, Quaternion& rotation) {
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
    uint64_t key;           // its pair record, for keeping the impulses
    uint32_t record;        // index of that record, valid while the table has not moved
    bool swap;              // the record's `a` is this pair's b
    uint32_t first, count;  // its points
};

struct SolverPoint {
    int32_t a, b;
    Vector3 n, t1, t2;
    Vector3 rna, rnb, rt1a, rt1b, rt2a, rt2b;  // lever arm x direction
    Vector3 ina, inb, it1a, it1b, it2a, it2b;  // inverse inertia applied to those
    float mn, mt1, mt2;                        // effective masses
    float target;                              // wanted normal velocity
    float mu;
    float jn, jt1, jt2;  // accumulated impulses
    Vector3 at;          // the point relative to the record side's centre of mass, for warm starts
};

struct Event {
    uint32_t record;
    uint8_t side;
};

}  // namespace

// ============================================================================================================
// World state
// ============================================================================================================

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
    int iterations = 6;
    float dt = 0.02f;
    bool stepping = false;
    const Scene* unloading = nullptr;  // its objects hear nothing more (compared, never read)

    PairTable pairs;
    std::vector<SolverBody> sbodies;
    std::vector<SolverPair> spairs;
    std::vector<SolverPoint> spoints;
    std::vector<Event> exits, enters;
    std::vector<uint8_t> calm;  // per body, this step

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

    void resolve_body(Slot& s) {
        Rigidbody* b = s.collider->attached_rigidbody();
        if (b != s.body) {
            for (Rigidbody* touched : {s.body, b})
                if (touched) {
                    touched->mass_dirty_ = true;
                    touched->wake_up();
                }
            s.body = b;
        }
        s.body_gen = body_gen;
        s.chain = chain_of(*s.tf);
    }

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

    void add_collider(Collider& c) {
        if (c.slot_ >= 0) return;
        uint32_t idx;
        if (!free_slots.empty()) {
            idx = free_slots.back();
            free_slots.pop_back();
        } else {
            idx = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[idx];
        s = Slot{};
        s.collider = &c;
        s.serial = next_serial;
        next_serial = next_serial >= kMaxSerial ? 1 : next_serial + 1;
        c.slot_ = static_cast<int32_t>(idx);
        c.serial_ = s.serial;
        s.tf = &c.transform();
        resolve_body(s);
        read_pose(s);
        to_loose(idx);
        fresh.push_back(idx);
        ++collider_members;
    }

    void remove_collider(Collider& c) {
        if (c.slot_ < 0 || static_cast<std::size_t>(c.slot_) >= slots.size()) return;
        const uint32_t idx = static_cast<uint32_t>(c.slot_);
        Slot& s = slots[idx];
        if (s.collider != &c) return;
        if (s.body) {
            s.body->mass_dirty_ = true;
            s.body->wake_up();
        }
        if (s.where == kFixed) tree_dirty = true;
        const uint32_t serial = s.serial;
        s.where = kNowhere;
        s.collider = nullptr;
        s.body = nullptr;
        s.serial = 0;
        c.slot_ = -1;
        c.serial_ = 0;
        freed.push_back(idx);
        --collider_members;
        end_pairs_of(serial);
    }

    void collider_changed(Collider& c) {
        if (c.slot_ < 0 || static_cast<std::size_t>(c.slot_) >= slots.size()) return;
        const uint32_t idx = static_cast<uint32_t>(c.slot_);
        Slot& s = slots[idx];
        s.dirty = true;
        if (s.body) {
            s.body->mass_dirty_ = true;
            s.body->wake_up();
        }
        read_pose(s);
        if (s.where == kFixed) to_loose(idx);
    }

    void add_body(Rigidbody& b) {
        if (b.index_ >= 0) return;
        b.index_ = static_cast<int32_t>(bodies.size());
        bodies.push_back(&b);
        b.mass_dirty_ = true;
        b.has_previous_ = false;
        ++body_gen;
        ++body_members;
    }

    void remove_body(Rigidbody& b) {
        if (b.index_ < 0 || static_cast<std::size_t>(b.index_) >= bodies.size() || bodies[b.index_] != &b)
            return;
        bodies[b.index_] = nullptr;
        b.index_ = -1;
        ++body_gen;
        --body_members;
        // No slot may keep pointing at it: it can be freed before the next step.
        for (Slot& s : slots)
            if (s.body == &b) {
                s.body = nullptr;
                s.body_gen = 0;
            }
    }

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

    void deliver(PairRecord& r, int side, bool enter) {
        Collider* self = side == 0 ? r.a : r.b;
        Collider* other = side == 0 ? r.b : r.a;
        const uint32_t self_serial = side == 0 ? r.serial_a : r.serial_b;
        const uint32_t other_serial = side == 0 ? r.serial_b : r.serial_a;
        bool& told = side == 0 ? r.told_a : r.told_b;
        if (!live(self, self_serial)) return;
        if (enter) {
            if (r.ended || !live(other, other_serial)) return;
            told = true;
        } else if (!told) {
            return;  // a side never hears an exit without its enter
        }
        // Stop when a callback takes this side out, or (for an enter) ends the pair.
        auto ok = [&] { return live(self, self_serial) && (!enter || !r.ended); };
        if (r.kind == kTriggerPair) {
            if (enter)
                send(
                    *self, "on_trigger_enter", [&](Component& c) { c.on_trigger_enter(*other); }, ok);
            else
                send(
                    *self, "on_trigger_exit", [&](Component& c) { c.on_trigger_exit(*other); }, ok);
            return;
        }
        const Contact contact{Ref<Collider>(other), r.point, side == 0 ? r.normal : -r.normal,
                              side == 0 ? r.velocity : -r.velocity};
        if (enter)
            send(
                *self, "on_contact_enter", [&](Component& c) { c.on_contact_enter(contact); }, ok);
        else
            send(
                *self, "on_contact_exit", [&](Component& c) { c.on_contact_exit(contact); }, ok);
    }

    // A collider left: its pairs end, and the side that stays gets its exit now.
    void end_pairs_of(uint32_t serial) {
        for (std::size_t i = 0; i < pairs.capacity(); ++i) {
            PairRecord& r = pairs.at(i);
            if (!PairTable::holds(r) || r.ended || (r.serial_a != serial && r.serial_b != serial)) continue;
            r.ended = true;
            Collider* stays = r.serial_a == serial ? r.b : r.a;
            if (stays->slot_ >= 0)
                if (Rigidbody* body = slots[static_cast<std::size_t>(stays->slot_)].body) body->wake_up();
            deliver(r, r.serial_a == serial ? 1 : 0, false);
        }
    }

    void dispatch() {
        for (std::size_t i = 0; i < exits.size(); ++i)
            deliver(pairs.at(exits[i].record), exits[i].side, false);
        for (std::size_t i = 0; i < enters.size(); ++i)
            deliver(pairs.at(enters[i].record), enters[i].side, true);
        exits.clear();
        enters.clear();
    }

    // --- The step ---

    // Bodiless colliders: the tree's members stay unless they moved; loose ones settle into the tree.
    void refresh_colliders() {
        std::size_t w = 0;
        for (std::size_t r = 0; r < fixed.size(); ++r) {
            const uint32_t idx = fixed[r];
            Slot& s = slots[idx];
            if (s.where != kFixed) continue;
            // A destroyed one stays until its end-of-frame leave unless it overlaps something (see step).
            check_body(s);
            if (s.body || read_pose(s)) {
                to_loose(idx);
                continue;
            }
            fixed[w++] = idx;
        }
        fixed.resize(w);

        w = 0;
        for (std::size_t r = 0; r < loose.size(); ++r) {
            const uint32_t idx = loose[r].slot;
            Slot& s = slots[idx];
            if (s.where != kLoose) continue;
            if (s.collider->destroyed()) {
                doomed.push_back(s.collider);
                loose[w++] = loose[r];
                continue;
            }
            check_body(s);
            if (!s.body) {
                if (read_pose(s)) {
                    s.still = 0;
                } else if (++s.still >= kSettleSteps) {
                    s.where = kFixed;
                    fixed.push_back(idx);
                    tree_dirty = true;
                    continue;
                }
            }
            loose[w++] = loose[r];
        }
        loose.resize(w);
    }

    // Forces, gravity, drag and integration of one body; fills its solver entry.
    void integrate(Rigidbody& b, SolverBody& sb) {
        b.ensure_mass_properties();
        Transform& t = b.transform();
        Vector3 p;
        Quaternion q;
        world_pose(t, p, q);
        const bool moved = b.has_target_position_ || b.has_target_rotation_;
        if (b.has_target_position_) p = b.target_position_;
        if (b.has_target_rotation_) q = b.target_rotation_.normalized();
        b.has_target_position_ = b.has_target_rotation_ = false;
        const unsigned lin = b.constraints_ & 7u, ang = (b.constraints_ >> 3) & 7u;
        if (moved || !(p == b.written_position_) || !(q == b.written_rotation_)) b.wake_up();

        if (b.asleep_ && !b.kinematic_) {
            // Still where it was left: it takes part in the solve only if something awake pushes it.
            b.clear_pending();
            sb = SolverBody{};
            sb.com = b.previous_center_;
            sb.im = drop_axes({1.0f / b.mass_, 1.0f / b.mass_, 1.0f / b.mass_}, lin);
            sb.ii = b.sleep_inverse_inertia_;
            sb.origin = p;
            sb.responds = true;
            return;
        }

        if (b.kinematic_) {
            const Vector3 com = p + rotate(q, b.local_center_);
            if (b.has_previous_) {
                b.velocity_ = (com - b.previous_center_) * (1.0f / dt);
                b.angular_velocity_ = rotation_rate(b.previous_rotation_, q, dt);
            } else {
                b.velocity_ = {};
                b.angular_velocity_ = {};
            }
            if (moved) {
                t.set_position(p);
                t.set_rotation(q);
            }
            b.clear_pending();
            sb = SolverBody{};
            sb.v = b.velocity_;
            sb.w = b.angular_velocity_;
            sb.com = com;
            sb.origin = p;
            b.written_position_ = p;
            b.written_rotation_ = q;
            b.previous_center_ = com;
            b.previous_rotation_ = q;
            b.has_previous_ = true;
            return;
        }

        const float inv_mass = 1.0f / b.mass_;
        const Vector3 inv_inertia{1.0f / b.inertia_.x, 1.0f / b.inertia_.y, 1.0f / b.inertia_.z};
        const Vector3 turn = b.torque_ * dt + b.angular_impulse_;

        Vector3 v = b.velocity_;
        Vector3 accel = b.force_ * inv_mass + b.acceleration_;
        if (b.use_gravity_) accel += gravity;
        v += accel * dt + b.impulse_ * inv_mass + b.velocity_change_;
        v *= 1.0f / (1.0f + b.drag_ * dt);
        Vector3 w = b.angular_velocity_;
        if (nonzero(turn)) w += cut_axes(geom::rotate_diagonal(q, inv_inertia), ang) * turn;
        w += b.angular_acceleration_ * dt + b.angular_velocity_change_;
        w *= 1.0f / (1.0f + b.angular_drag_ * dt);
        const float rate = length(w);
        if (rate > b.max_angular_velocity_) w *= b.max_angular_velocity_ / rate;
        v = snap_tiny(drop_axes(v, lin));
        w = snap_tiny(drop_axes(w, ang));
        if (!finite(v)) v = {};
        if (!finite(w)) w = {};
        b.clear_pending();

        Vector3 com = p + rotate(q, b.local_center_) + v * dt;
        const Quaternion q2 = integrate_rotation(q, w, dt);
        Vector3 p2 = com - rotate(q2, b.local_center_);
        // A frozen axis keeps the position itself, also when turning about an off-centre centre of mass.
        if (lin & 1u) p2.x = p.x;
        if (lin & 2u) p2.y = p.y;
        if (lin & 4u) p2.z = p.z;
        com = p2 + rotate(q2, b.local_center_);
        if (moved || !(p2 == p)) t.set_position(p2);
        if (moved || !(q2 == q)) t.set_rotation(q2);
        b.velocity_ = v;
        b.angular_velocity_ = w;

        sb.v = v;
        sb.w = w;
        sb.com = com;
        sb.im = drop_axes({inv_mass, inv_mass, inv_mass}, lin);
        sb.ii_ready = false;
        sb.rotation = q2;
        sb.inverse_inertia = inv_inertia;
        sb.frozen_turns = static_cast<uint8_t>(ang);
        sb.dp = {};
        sb.origin = p2;
        sb.responds = nonzero(sb.im) || ang != 7u;
        b.written_position_ = p2;
        b.written_rotation_ = q2;
        b.previous_center_ = com;
        b.previous_rotation_ = q2;
        b.has_previous_ = true;
    }

    void add_solver_points(int32_t a, int32_t b, const geom::Manifold& m, float mu, float e,
                           const PairRecord& r, bool swap) {
        SolverBody& A = sbodies[static_cast<std::size_t>(a)];
        SolverBody& B = sbodies[static_cast<std::size_t>(b)];
        world_inverse_inertia(A);
        world_inverse_inertia(B);
        spairs.push_back({a, b, m.normal, -m.separation, r.key, static_cast<uint32_t>(pairs.index_of(r)),
                          swap, static_cast<uint32_t>(spoints.size()), static_cast<uint32_t>(m.count)});
        const Vector3 record_com = swap ? B.com : A.com;
        const Vector3 n = m.normal;
        for (int k = 0; k < m.count; ++k) {
            SolverPoint sp;
            sp.a = a;
            sp.b = b;
            sp.n = n;
            const Vector3 ra = m.points[k] - A.com, rb = m.points[k] - B.com;
            const Vector3 vr = (A.v + cross(A.w, ra)) - (B.v + cross(B.w, rb));
            const float vn = dot(vr, n);
            const Vector3 vt = vr - n * vn;
            const float vt_len = length(vt);
            sp.t1 = vt_len > 1e-6f ? vt * (1.0f / vt_len) : perpendicular(n);
            sp.t2 = cross(n, sp.t1);
            // Sides that do not respond (static, kinematic) add nothing to the effective mass.
            auto prepare = [&](const Vector3& dir, Vector3& rda, Vector3& rdb, Vector3& ida, Vector3& idb) {
                float k2 = 0;
                rda = cross(ra, dir);
                rdb = cross(rb, dir);
                if (A.responds) {
                    ida = A.ii * rda;
                    k2 += dot(dir, mul(A.im, dir)) + dot(rda, ida);
                } else {
                    ida = {};
                }
                if (B.responds) {
                    idb = B.ii * rdb;
                    k2 += dot(dir, mul(B.im, dir)) + dot(rdb, idb);
                } else {
                    idb = {};
                }
                return k2 > 1e-12f ? 1.0f / k2 : 0.0f;
            };
            sp.mn = prepare(n, sp.rna, sp.rnb, sp.ina, sp.inb);
            sp.mt1 = prepare(sp.t1, sp.rt1a, sp.rt1b, sp.it1a, sp.it1b);
            sp.mt2 = prepare(sp.t2, sp.rt2a, sp.rt2b, sp.it2a, sp.it2b);
            if (m.gaps[k] > 0)
                sp.target = -m.gaps[k] / dt;  // still apart: may close the gap, no more
            else
                sp.target = vn < -kBounceSpeed ? -e * vn : 0.0f;
            sp.mu = mu;
            sp.jn = sp.jt1 = sp.jt2 = 0;
            // Start from last step's impulse at the same spot, if there was one: resting piles settle
            // instead of creeping.
            sp.at = m.points[k] - record_com;
            for (int j = 0; j < r.warm_count; ++j) {
                const Vector3 d = r.warm_at[j] - sp.at;
                if (dot(d, d) > kWarmReach * kWarmReach) continue;
                const Vector3 f = swap ? -r.warm_friction[j] : r.warm_friction[j];
                sp.jn = r.warm_normal[j];
                sp.jt1 = dot(f, sp.t1);
                sp.jt2 = dot(f, sp.t2);
                const float limit = mu * sp.jn, len2 = sp.jt1 * sp.jt1 + sp.jt2 * sp.jt2;
                if (len2 > limit * limit) {
                    const float scale = limit / std::sqrt(len2);
                    sp.jt1 *= scale;
                    sp.jt2 *= scale;
                }
                break;
            }
            spoints.push_back(sp);
        }
    }

    PairRecord& record(const Slot& A, const Slot& B, PairKind kind, Vector3 point, Vector3 normal,
                       Vector3 velocity) {
        const bool swap = A.serial > B.serial;
        const Slot& lo = swap ? B : A;
        const Slot& hi = swap ? A : B;
        const uint64_t key =
            (uint64_t{lo.serial} << 32 | hi.serial) | (kind == kContactPair ? uint64_t{1} << 63 : 0);
        bool inserted = false;
        PairRecord& r = pairs.touch(key, inserted);
        if (inserted) {
            r.a = lo.collider;
            r.b = hi.collider;
            r.serial_a = lo.serial;
            r.serial_b = hi.serial;
            r.kind = kind;
            r.is_new = true;
        }
        r.seen = step_id;
        r.point = point;
        r.normal = swap ? -normal : normal;
        r.velocity = swap ? -velocity : velocity;
        return r;
    }

    // Asleep, or static and settled in the tree.
    static bool quiet(const Slot& s) { return s.body ? s.body->asleep_ : s.where == kFixed; }

    // The narrow phase of one candidate pair.
    void consider(uint32_t ia, uint32_t ib) {
        const Slot& A = slots[ia];
        const Slot& B = slots[ib];
        Rigidbody* ra = A.body;
        Rigidbody* rb = B.body;
        if (ra == rb) return;              // the same body, or both static
        if (quiet(A) && quiet(B)) return;  // nothing there can have changed; the pair records stand
        const Collider& ca = *A.collider;
        const Collider& cb = *B.collider;
        if (!((matrix[ca.object().layer() & 31] >> (cb.object().layer() & 31)) & 1u)) return;
        const bool trigger = ca.trigger_ || cb.trigger_;
        const bool dyn_a = ra && !ra->kinematic_, dyn_b = rb && !rb->kinematic_;
        if (!trigger && !dyn_a && !dyn_b) return;
        if (ca.destroyed() || cb.destroyed()) return;
        geom::Manifold m;
        if (!geom::collide(A.shape, B.shape, trigger ? 0.0f : kSkin, m)) return;
        if (trigger) {
            if (m.separation < 0) record(A, B, kTriggerPair, m.points[0], m.normal, {});
            return;
        }
        const int32_t sa = ra ? ra->index_ : static_cast<int32_t>(bodies.size());
        const int32_t sb = rb ? rb->index_ : static_cast<int32_t>(bodies.size());
        Vector3 point = m.points[0];
        for (int k = 1; k < m.count; ++k) point += m.points[k];
        point *= 1.0f / static_cast<float>(m.count);
        const SolverBody& SA = sbodies[static_cast<std::size_t>(sa)];
        const SolverBody& SB = sbodies[static_cast<std::size_t>(sb)];
        const Vector3 va = SA.v + cross(SA.w, point - SA.com);
        const Vector3 vb = SB.v + cross(SB.w, point - SB.com);
        const PairRecord& r = record(A, B, kContactPair, point, m.normal, va - vb);
        const float mu = 0.5f * (A.collider->friction_ + B.collider->friction_);
        const float e = std::max(A.collider->restitution_, B.collider->restitution_);
        add_solver_points(sa, sb, m, mu, e, r, A.serial > B.serial);
    }

    // Calls f(slot) for every settled static collider whose box overlaps `box`.
    template <class F>
    void settled_overlapping(const Aabb& box, F&& f) {
        tree.query(box, [&](uint32_t idx) {
            if (slots[idx].where == kFixed) f(idx);
        });
        for (uint32_t idx : wide)
            if (slots[idx].where == kFixed && slots[idx].box.overlaps(box)) f(idx);
    }

    void find_pairs() {
        // Sweep the loose colliders along x; their order barely changes between steps, so insertion
        // sort costs about one pass.
        for (LooseEntry& e : loose) e.box = slots[e.slot].box;
        for (std::size_t i = 1; i < loose.size(); ++i) {
            const LooseEntry e = loose[i];
            std::size_t j = i;
            while (j > 0 && loose[j - 1].box.min.x > e.box.min.x) {
                loose[j] = loose[j - 1];
                --j;
            }
            loose[j] = e;
        }
        for (std::size_t i = 0; i < loose.size(); ++i) {
            const Aabb& bi = loose[i].box;
            for (std::size_t j = i + 1; j < loose.size() && loose[j].box.min.x <= bi.max.x; ++j) {
                const Aabb& bj = loose[j].box;
                if (bj.min.y <= bi.max.y && bj.max.y >= bi.min.y && bj.min.z <= bi.max.z &&
                    bj.max.z >= bi.min.z)
                    consider(loose[i].slot, loose[j].slot);
            }
            const Rigidbody* body = slots[loose[i].slot].body;
            if (body && !body->asleep_) {
                const uint32_t self = loose[i].slot;
                settled_overlapping(bi, [&](uint32_t other) { consider(self, other); });
            }
        }
    }

    void solve(uint32_t moves_at_search) {
        for (const SolverPoint& p : spoints) {
            if (p.jn == 0 && p.jt1 == 0 && p.jt2 == 0) continue;
            SolverBody& A = sbodies[static_cast<std::size_t>(p.a)];
            SolverBody& B = sbodies[static_cast<std::size_t>(p.b)];
            const Vector3 impulse = p.n * p.jn + p.t1 * p.jt1 + p.t2 * p.jt2;
            if (A.responds) {
                A.v += mul(A.im, impulse);
                A.w += p.ina * p.jn + p.it1a * p.jt1 + p.it2a * p.jt2;
            }
            if (B.responds) {
                B.v -= mul(B.im, impulse);
                B.w -= p.inb * p.jn + p.it1b * p.jt1 + p.it2b * p.jt2;
            }
        }
        for (int it = 0; it < iterations; ++it) {
            float change = 0;
            for (SolverPoint& p : spoints) {
                SolverBody& A = sbodies[static_cast<std::size_t>(p.a)];
                SolverBody& B = sbodies[static_cast<std::size_t>(p.b)];
                auto apply = [&](const Vector3& dir, const Vector3& ia, const Vector3& ib, float j) {
                    if (A.responds) {
                        A.v += mul(A.im, dir) * j;
                        A.w += ia * j;
                    }
                    if (B.responds) {
                        B.v -= mul(B.im, dir) * j;
                        B.w -= ib * j;
                    }
                };
                const Vector3 dv = A.v - B.v;
                const float vn = dot(dv, p.n) + dot(A.w, p.rna) - dot(B.w, p.rnb);
                const float jn = std::max(p.jn + p.mn * (p.target - vn), 0.0f);
                const float dn = jn - p.jn;
                p.jn = jn;
                apply(p.n, p.ina, p.inb, dn);

                const Vector3 dv2 = A.v - B.v;
                const float vt1 = dot(dv2, p.t1) + dot(A.w, p.rt1a) - dot(B.w, p.rt1b);
                const float vt2 = dot(dv2, p.t2) + dot(A.w, p.rt2a) - dot(B.w, p.rt2b);
                float j1 = p.jt1 - p.mt1 * vt1, j2 = p.jt2 - p.mt2 * vt2;
                const float limit = p.mu * p.jn;
                const float len2 = j1 * j1 + j2 * j2;
                if (len2 > limit * limit) {
                    const float s = len2 > 0 ? limit / std::sqrt(len2) : 0.0f;
                    j1 *= s;
                    j2 *= s;
                }
                const float d1 = j1 - p.jt1, d2 = j2 - p.jt2;
                p.jt1 = j1;
                p.jt2 = j2;
                apply(p.t1, p.it1a, p.it1b, d1);
                apply(p.t2, p.it2a, p.it2b, d2);
                // How much this pass changed the velocities at the point (impulse over effective mass).
                if (p.mn > 0) change = std::max(change, std::fabs(dn) / p.mn);
                if (p.mt1 > 0) change = std::max(change, std::fabs(d1) / p.mt1);
                if (p.mt2 > 0) change = std::max(change, std::fabs(d2) / p.mt2);
            }
            if (change < kSolverSettled) break;
        }
        for (const SolverPair& pr : spairs) {
            PairRecord* r = pairs.moves() == moves_at_search ? &pairs.at(pr.record) : pairs.find(pr.key);
            if (!r) continue;
            r->warm_count = static_cast<uint8_t>(std::min<uint32_t>(pr.count, 4));
            for (uint32_t k = 0; k < r->warm_count; ++k) {
                const SolverPoint& p = spoints[pr.first + k];
                const Vector3 f = p.t1 * p.jt1 + p.t2 * p.jt2;
                r->warm_at[k] = p.at;
                r->warm_normal[k] = p.jn;
                r->warm_friction[k] = pr.swap ? -f : f;
            }
        }
        // Push-out along the pair normals, shared by inverse mass; later pairs see what earlier ones moved.
        for (int pass = 0; pass < 3; ++pass) {
            for (const SolverPair& pr : spairs) {
                SolverBody& A = sbodies[static_cast<std::size_t>(pr.a)];
                SolverBody& B = sbodies[static_cast<std::size_t>(pr.b)];
                const float remaining = pr.depth - dot(pr.n, A.dp - B.dp);
                if (remaining <= 0) continue;
                const Vector3 ma = mul(A.im, pr.n), mb = mul(B.im, pr.n);
                const float wsum = dot(pr.n, ma) + dot(pr.n, mb);
                if (wsum <= 0) continue;
                const float lambda = remaining / wsum;
                A.dp += ma * lambda;
                B.dp -= mb * lambda;
            }
        }
    }

    // Which bodies were calm this step: slow, and (for a sleeper) not pushed. A resting body sinks by its
    // gravity each step and is pushed back out, so an awake one is judged by its speeds alone.
    void judge_calm() {
        calm.assign(bodies.size(), 0);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Rigidbody& b = *bodies[i];
            const SolverBody& sb = sbodies[i];
            if (b.kinematic_) continue;
            calm[i] = dot(sb.v, sb.v) < kSleepSpeed * kSleepSpeed &&
                      dot(sb.w, sb.w) < kSleepSpin * kSleepSpin && (!b.asleep_ || dot(sb.dp, sb.dp) < 1e-8f);
        }
        // Bodies touching each other sleep together, and a sleeper touched by something moving wakes:
        // otherwise a box would doze under one still sliding on it.
        for (const SolverPair& pr : spairs) {
            const auto a = static_cast<std::size_t>(pr.a), b = static_cast<std::size_t>(pr.b);
            if (a >= bodies.size() || b >= bodies.size() || bodies[a]->kinematic_ || bodies[b]->kinematic_)
                continue;
            if (!calm[a] || !calm[b]) calm[a] = calm[b] = 0;
        }
    }

    // Bodies that were not calm wake; calm ones count towards sleep.
    void update_sleep() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            Rigidbody& b = *bodies[i];
            if (b.kinematic_) continue;
            if (!calm[i]) {
                b.wake_up();
            } else if (b.asleep_) {
                b.velocity_ = b.angular_velocity_ = {};
            } else if (++b.calm_steps_ >= kSleepSteps) {
                b.asleep_ = true;
                b.velocity_ = b.angular_velocity_ = {};
                b.sleep_inverse_inertia_ = world_inverse_inertia(sbodies[i]);
            }
        }
    }

    void step(float step_dt) {
        dt = step_dt;
        unloading = nullptr;
        ++step_id;
        ++steps;
        pairs.purge();
        fresh.clear();

        // Colliders: drop the destroyed, re-link bodies, re-read bodiless poses.
        refresh_colliders();
        // Destroyed colliders that still overlap something leave now, so the other side hears of it at
        // this step; the rest leave with the end-of-frame destruction.
        for (std::size_t i = 0; i < pairs.capacity(); ++i) {
            const PairRecord& r = pairs.at(i);
            if (!PairTable::holds(r) || r.ended) continue;
            if (r.a->destroyed()) doomed.push_back(r.a);
            if (r.b->destroyed()) doomed.push_back(r.b);
        }
        for (Rigidbody* b : bodies)
            if (b && b->destroyed()) doomed_bodies.push_back(b);
        for (Rigidbody* b : doomed_bodies) remove_body(*b);
        doomed_bodies.clear();
        // Leaving may call game code (exits), which may change membership; the lists cope with that.
        for (std::size_t i = 0; i < doomed.size(); ++i) remove_collider(*doomed[i]);
        doomed.clear();
        // Nothing may name a slot that left: freed slots are handed out again below.
        loose.erase(std::remove_if(loose.begin(), loose.end(),
                                   [&](const LooseEntry& e) { return slots[e.slot].where != kLoose; }),
                    loose.end());
        fixed.erase(
            std::remove_if(fixed.begin(), fixed.end(), [&](uint32_t i) { return slots[i].where != kFixed; }),
            fixed.end());

        // Bodies: compact, integrate, write transforms.
        bodies.erase(std::remove(bodies.begin(), bodies.end(), nullptr), bodies.end());
        sbodies.resize(bodies.size() + 1);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->index_ = static_cast<int32_t>(i);
            integrate(*bodies[i], sbodies[i]);
        }
        sbodies.back() = SolverBody{};  // every static collider

        // Shapes of colliders on bodies, from the transforms just written.
        for (LooseEntry& e : loose) {
            Slot& s = slots[e.slot];
            if (s.where == kLoose && s.body) read_pose(s);
        }

        if (tree_dirty) {
            // A ground spanning the town would widen every tree node above it, so such colliders are
            // kept apart and tested directly.
            tree_boxes.clear();
            tree_ids.clear();
            wide.clear();
            for (uint32_t idx : fixed) {
                const Vector3 size = slots[idx].box.size();
                if (size.x > kWideCollider || size.z > kWideCollider) {
                    wide.push_back(idx);
                } else {
                    tree_boxes.push_back(slots[idx].box);
                    tree_ids.push_back(idx);
                }
            }
            tree.build(tree_boxes.data(), tree_ids.data(), tree_ids.size());
            tree_dirty = false;
        }
        free_slots.insert(free_slots.end(), freed.begin(), freed.end());
        freed.clear();

        spairs.clear();
        spoints.clear();
        const uint32_t moves_at_search = pairs.moves();
        find_pairs();
        solve(moves_at_search);
        judge_calm();

        // Results back to the bodies; pushed-out bodies carry their colliders along.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            Rigidbody& b = *bodies[i];
            const SolverBody& sb = sbodies[i];
            if (b.kinematic_) continue;
            b.velocity_ = snap_tiny(sb.v);
            b.angular_velocity_ = snap_tiny(sb.w);
            if (nonzero(sb.dp)) {
                b.transform().set_position(sb.origin + sb.dp);
                b.previous_center_ = sb.com + sb.dp;
                b.written_position_ = sb.origin + sb.dp;
            }
        }
        for (LooseEntry& e : loose) {
            Slot& s = slots[e.slot];
            if (s.where != kLoose || !s.body || s.body->index_ < 0) continue;
            const Vector3 d = sbodies[static_cast<std::size_t>(s.body->index_)].dp;
            if (!nonzero(d)) continue;
            geom::translate(s.shape, d);
            s.box.min += d;
            s.box.max += d;
            s.pos += d;
        }

        // Enters and exits from the pairs found. Quietness must be judged as it was while pairs were
        // searched, so bodies woken by an ending pair wake only after the scan.
        for (std::size_t i = 0; i < pairs.capacity(); ++i) {
            PairRecord& r = pairs.at(i);
            if (!PairTable::holds(r)) continue;
            if (r.seen == step_id) {
                if (r.is_new) {
                    r.is_new = false;
                    enters.push_back({static_cast<uint32_t>(i), 0});
                    enters.push_back({static_cast<uint32_t>(i), 1});
                }
            } else if (!r.ended) {
                const Slot& sa = slots[static_cast<std::size_t>(r.a->slot_)];
                const Slot& sb = slots[static_cast<std::size_t>(r.b->slot_)];
                if (quiet(sa) && quiet(sb)) {
                    r.seen = step_id;  // not tested this step because nothing moved: still touching
                    continue;
                }
                r.ended = true;
                for (Rigidbody* body : {sa.body, sb.body})
                    if (body && body->index_ >= 0) calm[static_cast<std::size_t>(body->index_)] = 0;
                exits.push_back({static_cast<uint32_t>(i), 0});
                exits.push_back({static_cast<uint32_t>(i), 1});
            }
        }
        update_sleep();
        dispatch();
    }

    // Colliders joined or reshaped since the last step are read at their current pose before a query.
    void refresh_fresh() {
        for (uint32_t idx : fresh) {
            Slot& s = slots[idx];
            if (s.collider) read_pose(s);
        }
    }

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

// ============================================================================================================
// PhysicsWorld
// ============================================================================================================

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<State>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Members still here (only if the world goes before its components) must not point back at it.
    for (auto& slot : s_->slots)
        if (slot.collider) {
            slot.collider->slot_ = -1;
            slot.collider->serial_ = 0;
        }
    for (Rigidbody* b : s_->bodies)
        if (b) b->index_ = -1;
}

void PhysicsWorld::physics_step(double dt) {
    if (!(dt > 0) || !std::isfinite(dt) || s_->stepping) return;
    struct Flag {
        bool& f;
        explicit Flag(bool& b) : f(b) { f = true; }
        ~Flag() { f = false; }
    } flag(s_->stepping);
    s_->step(static_cast<float>(dt));
}

void PhysicsWorld::scene_unloading(const Scene& scene) {
    s_->unloading = &scene;
}

void PhysicsWorld::scene_loaded(const Scene&) {
    s_->unloading = nullptr;
}

Vector3 PhysicsWorld::gravity() const {
    return s_->gravity;
}

void PhysicsWorld::set_gravity(Vector3 g) {
    if (!finite(g)) {
        console::error("set_gravity: the gravity must be finite");
        return;
    }
    if (!(g == s_->gravity))
        for (Rigidbody* b : s_->bodies)
            if (b) b->wake_up();
    s_->gravity = g;
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        console::error("set_layers_collide: layers " + std::to_string(a) + " and " + std::to_string(b) +
                       " must both be within 0..31");
        return;
    }
    auto set = [&](int x, int y) {
        if (collide)
            s_->matrix[x] |= 1u << y;
        else
            s_->matrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        console::error("layers_collide: layers " + std::to_string(a) + " and " + std::to_string(b) +
                       " must both be within 0..31");
        return false;
    }
    return (s_->matrix[a] >> b) & 1u;
}

int PhysicsWorld::solver_iterations() const {
    return s_->iterations;
}
void PhysicsWorld::set_solver_iterations(int passes) {
    s_->iterations = std::clamp(passes, 1, 64);
}

std::size_t PhysicsWorld::collider_count() const {
    return s_->collider_members;
}
std::size_t PhysicsWorld::body_count() const {
    return s_->body_members;
}
uint64_t PhysicsWorld::step_count() const {
    return s_->steps;
}

void PhysicsWorld::add_collider(Collider& c) {
    s_->add_collider(c);
}
void PhysicsWorld::remove_collider(Collider& c) {
    s_->remove_collider(c);
}
void PhysicsWorld::collider_changed(Collider& c) {
    s_->collider_changed(c);
}
void PhysicsWorld::add_body(Rigidbody& b) {
    s_->add_body(b);
}
void PhysicsWorld::remove_body(Rigidbody& b) {
    s_->remove_body(b);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float max_distance,
                                                uint32_t layer_mask, bool hit_triggers) {
    const float len = length(direction);
    if (!(len > 0) || !std::isfinite(len) || !finite(origin) || !(max_distance >= 0)) return std::nullopt;
    const Vector3 d = direction * (1.0f / len);
    State& s = *s_;
    s.refresh_fresh();
    float best = max_distance;
    int64_t best_slot = -1;
    Vector3 best_normal;
    s.ray_candidates(origin, d, max_distance, [&](uint32_t idx, float& limit) {
        const auto& slot = s.slots[idx];
        if (!s.eligible(slot, layer_mask, hit_triggers)) return;
        float t = 0;
        Vector3 n;
        if (geom::raycast(slot.shape, origin, d, best, t, n) && (best_slot < 0 || t < best)) {
            best = t;
            best_slot = idx;
            best_normal = n;
            limit = best;
        }
    });
    if (best_slot < 0) return std::nullopt;
    RaycastHit hit;
    hit.collider = Ref<Collider>(s.slots[static_cast<std::size_t>(best_slot)].collider);
    hit.point = origin + d * best;
    hit.normal = best_normal;
    hit.distance = best;
    return hit;
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vector3 origin, Vector3 direction, float max_distance,
                                                  uint32_t layer_mask, bool hit_triggers) {
    std::vector<RaycastHit> hits;
    const float len = length(direction);
    if (!(len > 0) || !std::isfinite(len) || !finite(origin) || !(max_distance >= 0)) return hits;
    const Vector3 d = direction * (1.0f / len);
    State& s = *s_;
    s.refresh_fresh();
    s.ray_candidates(origin, d, max_distance, [&](uint32_t idx, float&) {
        const auto& slot = s.slots[idx];
        if (!s.eligible(slot, layer_mask, hit_triggers)) return;
        float t = 0;
        Vector3 n;
        if (geom::raycast(slot.shape, origin, d, max_distance, t, n))
            hits.push_back({Ref<Collider>(slot.collider), origin + d * t, n, t});
    });
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Ref<Collider>> PhysicsWorld::overlap_sphere(Vector3 center, float radius, uint32_t layer_mask,
                                                        bool hit_triggers) {
    std::vector<Ref<Collider>> out;
    if (!(radius >= 0) || !std::isfinite(radius) || !finite(center)) return out;
    State& s = *s_;
    s.refresh_fresh();
    geom::Shape probe;
    probe.kind = geom::ShapeKind::Sphere;
    probe.center = center;
    probe.radius = radius;
    const Aabb box = geom::bounds(probe);
    auto test = [&](uint32_t idx) {
        const auto& slot = s.slots[idx];
        if (!s.eligible(slot, layer_mask, hit_triggers)) return;
        geom::Manifold m;
        if (geom::collide(probe, slot.shape, 0, m) && m.separation <= 0)
            out.push_back(Ref<Collider>(slot.collider));
    };
    s.settled_overlapping(box, test);
    for (const LooseEntry& e : s.loose)
        if (s.slots[e.slot].where == kLoose && s.slots[e.slot].box.overlaps(box)) test(e.slot);
    return out;
}

void PhysicsWorld::sync_transforms() {
    State& s = *s_;
    for (uint32_t idx = 0; idx < s.slots.size(); ++idx) {
        auto& slot = s.slots[idx];
        if (!slot.collider || slot.where == kNowhere) continue;
        if (s.read_pose(slot) && slot.where == kFixed) s.to_loose(idx);
    }
}

// ============================================================================================================
// Collider
// ============================================================================================================

void Collider::on_enable() {
    Engine::current().service<PhysicsWorld>().add_collider(*this);
}

void Collider::on_disable() {
    if (Engine* e = Engine::try_current())
        if (PhysicsWorld* w = e->find_service<PhysicsWorld>()) w->remove_collider(*this);
}

void Collider::shape_changed() {
    if (slot_ < 0) return;
    if (Engine* e = Engine::try_current())
        if (PhysicsWorld* w = e->find_service<PhysicsWorld>()) w->collider_changed(*this);
}

void Collider::set_trigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    shape_changed();
}

int Collider::layer() const {
    return object().layer();
}

Rigidbody* Collider::attached_rigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& comp : t->object().components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->index_ >= 0 && !r->destroyed())
                return r;
    return nullptr;
}

Aabb Collider::bounds() const {
    const Transform& t = transform();
    return geom::bounds(geom::place(local_, t.position(), t.rotation(), t.lossy_scale()));
}

void Collider::set_friction(float friction) {
    if (!(friction >= 0) || !std::isfinite(friction)) {
        console::error("set_friction: friction on \"" + name() + "\" must be finite and >= 0, not " +
                       std::to_string(friction));
        return;
    }
    friction_ = friction;
}

void Collider::set_restitution(float restitution) {
    if (!(restitution >= 0 && restitution <= 1)) {
        console::error("set_restitution: restitution on \"" + name() + "\" must be within 0..1, not " +
                       std::to_string(restitution));
        return;
    }
    restitution_ = restitution;
}

namespace {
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
    return v >= 0 && std::isfinite(v) ? v : fallback;
}
}  // namespace

BoxCollider::BoxCollider(Vector3 size, Vector3 center) : Collider(geom::ShapeKind::Box) {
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
    if (!(kg > 0) || !std::isfinite(kg)) {
        console::error("set_mass: the mass of \"" + name() + "\" must be finite and > 0, not " +
                       std::to_string(kg));
        return;
    }
    mass_ = kg;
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
    constraints_ = bits & freeze::kAll;
    wake_up();
}

void Rigidbody::set_velocity(Vector3 v) {
    if (!finite_input(v, "set_velocity", name())) return;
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

void Rigidbody::clear_pending() {
    force_ = acceleration_ = impulse_ = velocity_change_ = {};
    torque_ = angular_acceleration_ = angular_impulse_ = angular_velocity_change_ = {};
}

void Rigidbody::update_mass_properties() {
    mass_dirty_ = false;
    const Transform& bt = transform();
    const Vector3 p = bt.position();
    const Quaternion qi = bt.rotation().inverse();
    // Sums weighted by volume, and by count for the case where every shape is flat.
    struct Sum {
        float w = 0;
        Vector3 c, d, cc;
    } by_volume, by_count;
    auto add = [&](const Collider& c) {
        const Transform& t = c.transform();
        const geom::Shape sh = geom::place(c.local_, t.position(), t.rotation(), t.lossy_scale());
        const Vector3 centre = rotate(qi, sh.center - p);
        const Vector3 j = geom::unit_inertia(sh);
        const Vector3 a0 = rotate(qi, sh.axis[0]), a1 = rotate(qi, sh.axis[1]), a2 = rotate(qi, sh.axis[2]);
        const Vector3 d = mul(a0, a0) * j.x + mul(a1, a1) * j.y + mul(a2, a2) * j.z;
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
    const Sum& s = by_volume.w > 1e-12f ? by_volume : by_count;
    if (s.w <= 0) {
        local_center_ = {};
        inertia_ = Vector3{0.1f, 0.1f, 0.1f} * mass_;
        return;
    }
    const float k = 1.0f / s.w;
    const Vector3 com = s.c * k;
    const Vector3 com_cc{com.y * com.y + com.z * com.z, com.x * com.x + com.z * com.z,
                         com.x * com.x + com.y * com.y};
    Vector3 inertia = (s.d * k + s.cc * k - com_cc) * mass_;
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
    return t.position() + rotate(t.rotation(), local_center_);
}

Vector3 Rigidbody::point_velocity(Vector3 world_point) {
    return velocity_ + cross(angular_velocity_, world_point - world_center_of_mass());
}

void Rigidbody::add_force(Vector3 force, ForceMode mode) {
    if (!finite_input(force, "add_force", name())) return;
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
    if (!finite_input(force, "add_force_at_position", name()) ||
        !finite_input(point, "add_force_at_position", name()))
        return;
    add_force(force, mode);
    const Vector3 turn = cross(point - world_center_of_mass(), force);
    // The mass-free modes still turn the body through its inertia: scale them back to a torque.
    switch (mode) {
        case ForceMode::Impulse:
            angular_impulse_ += turn;
            break;
        case ForceMode::VelocityChange:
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
    if (distance >= radius) return;
    const float falloff = 1.0f - distance / radius;
    const Vector3 from{point.x, point.y - upwards_modifier, point.z};
    const Vector3 away = centre - from;
    const float len = length(away);
    const Vector3 dir = len > 1e-6f ? away * (1.0f / len) : Vector3{0, 1, 0};
    add_force(dir * (strength * falloff), mode);
}

void Rigidbody::move_position(Vector3 world_position) {
    if (!finite_input(world_position, "move_position", name())) return;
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
    has_target_rotation_ = true;
    wake_up();
}

}  // namespace engine
