// Pairs: the broad phase (sweep of loose colliders, tree queries), the narrow phase of each candidate,
// and the table that remembers overlapping pairs between steps.
#include "engine/physics/physics_internal.h"

namespace engine {

namespace physics_detail {

PairRecord& PairTable::touch(uint64_t key, bool& inserted) {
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

void PairTable::rehash() {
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

}  // namespace physics_detail

PairRecord& PhysicsWorld::State::record(const Slot& A, const Slot& B, PairKind kind, Vector3 point,
                                        Vector3 normal, Vector3 velocity) {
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

void PhysicsWorld::State::consider(uint32_t ia, uint32_t ib) {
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
    add_contacts(sa, sb, m, mu, e, r, A.serial > B.serial);
}

void PhysicsWorld::State::find_pairs() {
    // Sweep the loose colliders along x; their order barely changes between steps, so insertion
    // sort costs about one pass.
    for (LooseEntry& e : loose) e.box = slots[e.slot].box;
    for (std::size_t i = 1; i < loose.size(); ++i) {
        if (!(loose[i - 1].box.min.x > loose[i].box.min.x)) continue;  // in place already (most are)
        const LooseEntry e = loose[i];
        std::size_t j = i;
        while (j > 0 && loose[j - 1].box.min.x > e.box.min.x) {
            loose[j] = loose[j - 1];
            --j;
        }
        loose[j] = e;
    }
    // Group them by layer, keeping the order along x within each group; quiet ones (asleep, or static
    // and settled) by layer in groups of their own, as they only need meeting by the others. When
    // everything is quiet there is nothing to sweep, and their layers are not even read.
    constexpr int kQuiet = kLayerCount;  // quiet groups follow the others
    constexpr uint8_t kUnread = 0xff;
    loose_layer.resize(loose.size());
    std::size_t moving = 0;
    for (std::size_t i = 0; i < loose.size(); ++i) {
        const Slot& s = slots[loose[i].slot];
        const bool still_here = quiet(s);
        loose_layer[i] = still_here ? kUnread : static_cast<uint8_t>(s.collider->object().layer() & 31);
        moving += !still_here;
    }
    std::fill(std::begin(layer_start), std::end(layer_start), 0u);
    if (moving > 0)
        for (std::size_t i = 0; i < loose.size(); ++i) {
            if (loose_layer[i] == kUnread)
                loose_layer[i] =
                    static_cast<uint8_t>(kQuiet + (slots[loose[i].slot].collider->object().layer() & 31));
            ++layer_start[loose_layer[i] + 1];
        }
    int groups = 0;
    for (int g = 0; g < 2 * kLayerCount; ++g) {
        groups += layer_start[g + 1] != 0;
        layer_start[g + 1] += layer_start[g];
    }
    const LooseEntry* base = loose.data();
    if (groups > 1) {  // with one group the list is already in order
        uint32_t fill[2 * kLayerCount];
        std::copy(std::begin(layer_start), std::end(layer_start) - 1, std::begin(fill));
        sweep.resize(loose.size());
        for (std::size_t i = 0; i < loose.size(); ++i) sweep[fill[loose_layer[i]]++] = loose[i];
        base = sweep.data();
    }
    auto meet = [&](const LooseEntry& p, const LooseEntry& q) {
        if (q.box.min.y <= p.box.max.y && q.box.max.y >= p.box.min.y && q.box.min.z <= p.box.max.z &&
            q.box.max.z >= p.box.min.z)
            consider(p.slot, q.slot);
    };
    // One group among itself, or two groups: whichever entry starts first along x meets those of the
    // other group that start before it ends.
    auto among = [&](uint32_t a0, uint32_t a1) {
        for (uint32_t i = a0; i < a1; ++i)
            for (uint32_t j = i + 1; j < a1 && base[j].box.min.x <= base[i].box.max.x; ++j)
                meet(base[i], base[j]);
    };
    auto between = [&](uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1) {
        uint32_t i = a0, j = b0;
        while (i < a1 && j < b1) {
            if (base[i].box.min.x <= base[j].box.min.x) {
                for (uint32_t k = j; k < b1 && base[k].box.min.x <= base[i].box.max.x; ++k)
                    meet(base[i], base[k]);
                ++i;
            } else {
                for (uint32_t k = i; k < a1 && base[k].box.min.x <= base[j].box.max.x; ++k)
                    meet(base[j], base[k]);
                ++j;
            }
        }
    };
    for (int la = 0; la < kLayerCount && moving > 0; ++la) {
        const uint32_t a0 = layer_start[la], a1 = layer_start[la + 1];
        if (a0 == a1) continue;
        for (int lb = la; lb < kLayerCount; ++lb) {
            const uint32_t b0 = layer_start[lb], b1 = layer_start[lb + 1];
            if (b0 == b1 || !((matrix[la] >> lb) & 1u)) continue;
            if (la == lb)
                among(a0, a1);
            else
                between(a0, a1, b0, b1);
        }
        for (int lq = 0; lq < kLayerCount; ++lq)
            if ((matrix[la] >> lq) & 1u)
                between(a0, a1, layer_start[kQuiet + lq], layer_start[kQuiet + lq + 1]);
    }
    // Awake bodies against the settled colliders.
    for (std::size_t i = 0; i < loose.size() && moving > 0; ++i) {
        if (loose_layer[i] >= kQuiet || !slots[loose[i].slot].body) continue;
        const uint32_t self = loose[i].slot;
        settled_overlapping(loose[i].box, [&](uint32_t other) { consider(self, other); });
    }
}

}  // namespace engine
