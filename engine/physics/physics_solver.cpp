// The solver: integration of bodies, contact points with warm starts, the impulse passes, the push-out,
// and sleep.
#include "engine/physics/physics_internal.h"

namespace engine {

void PhysicsWorld::State::integrate(Rigidbody& b, SolverBody& sb) {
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

    // Most bodies have their centre of mass at their origin: no turning of the offset then.
    const bool centred = !nonzero(b.local_center_);
    Vector3 com = (centred ? p : p + rotate(q, b.local_center_)) + v * dt;
    Quaternion q2 = integrate_rotation(q, w, length(w), dt);
    Vector3 p2 = centred ? com : com - rotate(q2, b.local_center_);
    // A frozen axis keeps the position itself, also when turning about an off-centre centre of mass.
    if (lin & 1u) p2.x = p.x;
    if (lin & 2u) p2.y = p.y;
    if (lin & 4u) p2.z = p.z;
    if (moved || !(p2 == p)) t.set_position(p2);
    if (moved || !(q2 == q)) {
        t.set_rotation(q2);
        q2 = t.parent() ? t.rotation() : t.local_rotation();  // as the transform keeps it
    }
    com = centred ? p2 : p2 + rotate(q2, b.local_center_);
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

void PhysicsWorld::State::add_contacts(int32_t a, int32_t b, const geom::Manifold& m, float mu, float e,
                                       const PairRecord& r, bool swap) {
    Vector3 normal = m.normal;
    if (!sbodies[static_cast<std::size_t>(a)].responds && sbodies[static_cast<std::size_t>(b)].responds) {
        // The side that responds goes first, so a pair with a fixed side takes its impulses on `a` alone.
        std::swap(a, b);
        normal = -normal;
        swap = !swap;
    }
    const SolverBody& A = sbodies[static_cast<std::size_t>(a)];
    const SolverBody& B = sbodies[static_cast<std::size_t>(b)];
    const auto pair = static_cast<uint32_t>(spairs.size());
    spairs.push_back({a, b, normal, -m.separation, mu, e, r.key, static_cast<uint32_t>(pairs.index_of(r)),
                      swap, A.responds, false, static_cast<uint32_t>(scontacts.size()),
                      static_cast<uint32_t>(m.count), 0});
    const Vector3 record_com = swap ? B.com : A.com;
    for (int k = 0; k < m.count; ++k) {
        SolverContact& c = scontacts.emplace_back();
        const Vector3 p = m.points[k];
        c.point = F4{p.x, p.y, p.z, m.gaps[k]};
        c.normal = F4{normal.x, normal.y, normal.z, mu};
        c.bounce = e;
        c.pair = pair;
        // Start from last step's impulse at the same spot, if there was one: resting piles settle
        // instead of creeping.
        c.at = p - record_com;
        for (int j = 0; j < r.warm_count; ++j) {
            const Vector3 d = r.warm_at[j] - c.at;
            if (dot(d, d) > kWarmReach * kWarmReach) continue;
            const Vector3 f = swap ? -r.warm_friction[j] : r.warm_friction[j];
            c.impulse = F4{f.x, f.y, f.z, r.warm_normal[j]};
            break;
        }
        if (c.impulse[3] == 0) spairs.back().fresh = true;
    }
}

namespace {

// Four lanes of F4 (x, y, z and a spare 0 each) turned into three lanes-by-coordinate, and back.
void transpose(F4& a, F4& b, F4& c, F4& d) {
    const F4 t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5), t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const F4 t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5), t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    b = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    c = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
inline Lanes3 gather(F4 p0, F4 p1, F4 p2, F4 p3) {
    transpose(p0, p1, p2, p3);
    return {p0, p1, p2};
}
template <class T, class Field>
Lanes3 gather(const std::vector<T>& v, const int32_t (&at)[4], Field field) {
    auto get = [&](int l) { return v[static_cast<std::size_t>(at[l])].*field; };
    return gather(get(0), get(1), get(2), get(3));
}
inline void scatter(const Lanes3& x, std::vector<SolverMotion>& v, const int32_t (&at)[4],
                    F4 SolverMotion::*field) {
    F4 p0 = x.x, p1 = x.y, p2 = x.z, p3{};
    transpose(p0, p1, p2, p3);
    v[static_cast<std::size_t>(at[0])].*field = p0;
    v[static_cast<std::size_t>(at[1])].*field = p1;
    v[static_cast<std::size_t>(at[2])].*field = p2;
    v[static_cast<std::size_t>(at[3])].*field = p3;
}

// A symmetric matrix given by its rows, times v, in every lane.
inline Lanes3 times(const Lanes3& r0, const Lanes3& r1, const Lanes3& r2, const Lanes3& v) {
    return {dot(r0, v), dot(r1, v), dot(r2, v)};
}

// One pass over the four points of a quad: the normal impulse, then friction within its cone. va, wa,
// vb, wb are the velocities of the lanes' bodies (b's only where some b responds). Returns how much the
// pass changed the velocities at each point (impulse times inverse effective mass).
F4 solve_quad(SolverQuad& q, Lanes3& va, Lanes3& wa, Lanes3& vb, Lanes3& wb) {
    F4 vn = dot(q.n, va) + dot(q.rna, wa);
    F4 vt1 = dot(q.t1, va) + dot(q.rt1a, wa);
    F4 vt2 = dot(q.t2, va) + dot(q.rt2a, wa);
    if (q.two_sided) {
        vn -= dot(q.n, vb) + dot(q.rnb, wb);
        vt1 -= dot(q.t1, vb) + dot(q.rt1b, wb);
        vt2 -= dot(q.t2, vb) + dot(q.rt2b, wb);
    }
    const F4 jn = lanes_max(q.jn + q.mn * (q.target - vn), F4{});
    const F4 dn = jn - q.jn;
    q.jn = jn;
    // The friction rows see the velocities the normal impulse just made.
    vt1 += q.c1 * dn;
    vt2 += q.c2 * dn;
    F4 j1 = q.jt1 + q.mt1 * (q.target1 - vt1), j2 = q.jt2 + q.mt2 * (q.target2 - vt2);
    const F4 len = lanes_sqrt(j1 * j1 + j2 * j2);
    const F4 s = lanes_min(splat(1), q.mu * jn / lanes_max(len, splat(1e-30f)));
    j1 *= s;
    j2 *= s;
    const F4 d1 = j1 - q.jt1, d2 = j2 - q.jt2;
    q.jt1 = j1;
    q.jt2 = j2;
    const Lanes3 f = q.n * dn + q.t1 * d1 + q.t2 * d2;
    va = va + mul(q.ima, f);
    wa = wa + q.ina * dn + q.it1a * d1 + q.it2a * d2;
    if (q.two_sided) {
        vb = vb - mul(q.imb, f);
        wb = wb - (q.inb * dn + q.it1b * d1 + q.it2b * d2);
    }
    return lanes_max(lanes_abs(dn) * q.kn, lanes_max(lanes_abs(d1) * q.kt1, lanes_abs(d2) * q.kt2));
}

// Last step's impulses of the quad's points, applied to its bodies before the passes.
void warm_start(const SolverQuad& q, std::vector<SolverMotion>& motion) {
    const Lanes3 f = q.n * q.jn + q.t1 * q.jt1 + q.t2 * q.jt2;
    const Lanes3 turn_a = q.ina * q.jn + q.it1a * q.jt1 + q.it2a * q.jt2;
    scatter(gather(motion, q.a, &SolverMotion::v) + mul(q.ima, f), motion, q.a, &SolverMotion::v);
    scatter(gather(motion, q.a, &SolverMotion::w) + turn_a, motion, q.a, &SolverMotion::w);
    if (!q.two_sided) return;
    const Lanes3 turn_b = q.inb * q.jn + q.it1b * q.jt1 + q.it2b * q.jt2;
    scatter(gather(motion, q.b, &SolverMotion::v) - mul(q.imb, f), motion, q.b, &SolverMotion::v);
    scatter(gather(motion, q.b, &SolverMotion::w) - turn_b, motion, q.b, &SolverMotion::w);
}

}  // namespace

void PhysicsWorld::State::set_up(SolverQuad& q) {
    // An empty lane reads a contact at the origin between two stand-ins that do not move, and so gets
    // no impulses.
    static const SolverContact kNothing{F4{}, F4{0, 1, 0, 0}, F4{}, {}, 0, 0};
    const auto still = static_cast<int32_t>(sbodies.size());
    const SolverContact* c[4];
    int32_t real_b[4];
    for (int l = 0; l < 4; ++l) {
        c[l] = q.contact[l] == SolverQuad::kEmpty ? &kNothing : &scontacts[q.contact[l]];
        real_b[l] = q.contact[l] == SolverQuad::kEmpty ? still : spairs[c[l]->pair].b;
    }
    F4 p0 = c[0]->point, p1 = c[1]->point, p2 = c[2]->point, p3 = c[3]->point;
    transpose(p0, p1, p2, p3);
    const Lanes3 p{p0, p1, p2};
    const F4 gap = p3;
    F4 n0 = c[0]->normal, n1 = c[1]->normal, n2 = c[2]->normal, n3 = c[3]->normal;
    transpose(n0, n1, n2, n3);
    const Lanes3 n{n0, n1, n2};
    const F4 mu = n3;
    F4 f0 = c[0]->impulse, f1 = c[1]->impulse, f2 = c[2]->impulse, f3 = c[3]->impulse;
    transpose(f0, f1, f2, f3);
    const Lanes3 friction{f0, f1, f2};
    const F4 jn = f3;
    const F4 e{c[0]->bounce, c[1]->bounce, c[2]->bounce, c[3]->bounce};
    // Lanes whose b does not respond: the passes leave it out.
    const F4 b_fixed{q.b[0] == still ? 1.0f : 0.0f, q.b[1] == still ? 1.0f : 0.0f,
                     q.b[2] == still ? 1.0f : 0.0f, q.b[3] == still ? 1.0f : 0.0f};
    // Body b as it really is (a side that does not respond has no inverse mass, but may move).
    const Lanes3 ra = p - gather(sframe, q.a, &SolverFrame::com);
    const Lanes3 rb = p - gather(sframe, real_b, &SolverFrame::com);
    q.ima = gather(sframe, q.a, &SolverFrame::im);
    const Lanes3 ia0 = gather(sframe, q.a, &SolverFrame::i0), ia1 = gather(sframe, q.a, &SolverFrame::i1),
                 ia2 = gather(sframe, q.a, &SolverFrame::i2);
    // Where no b responds, its inverse mass and inertia are 0 in every lane and its rows go unused.
    Lanes3 ib0{}, ib1{}, ib2{};
    if (q.two_sided) {
        q.imb = gather(sframe, real_b, &SolverFrame::im);
        ib0 = gather(sframe, real_b, &SolverFrame::i0);
        ib1 = gather(sframe, real_b, &SolverFrame::i1);
        ib2 = gather(sframe, real_b, &SolverFrame::i2);
    }
    const Lanes3 va = gather(smotion, q.a, &SolverMotion::v), wa = gather(smotion, q.a, &SolverMotion::w);
    const Lanes3 vb_body = gather(smotion, real_b, &SolverMotion::v);
    const Lanes3 vb = vb_body + cross(gather(smotion, real_b, &SolverMotion::w), rb);
    const Lanes3 vr = va + cross(wa, ra) - vb;
    const F4 vn = dot(vr, n);
    const Lanes3 vt = vr - n * vn;
    const F4 vt2 = dot(vt, vt);
    // Along the sliding, or any direction across the normal when there is none.
    const auto sliding = vt2 > splat(1e-12f);
    const F4 slide = splat(1) / lanes_sqrt(lanes_max(vt2, splat(1e-12f)));
    const Lanes3 along_x{F4{}, n.z, -n.y}, along_y{-n.z, F4{}, n.x};  // n x (1,0,0) and n x (0,1,0)
    const auto use_x = lanes_abs(n.x) < splat(0.57f);
    const Lanes3 across{use_x ? along_x.x : along_y.x, use_x ? along_x.y : along_y.y,
                        use_x ? along_x.z : along_y.z};
    const F4 across_len = splat(1) / lanes_sqrt(dot(across, across));
    const Lanes3 t1 = {sliding ? vt.x * slide : across.x * across_len,
                       sliding ? vt.y * slide : across.y * across_len,
                       sliding ? vt.z * slide : across.z * across_len};
    const Lanes3 t2 = cross(n, t1);
    q.n = n;
    q.t1 = t1;
    q.t2 = t2;
    // A side that does not respond (static, kinematic) adds nothing: its inverse mass and inertia are 0.
    auto row = [&](const Lanes3& dir, Lanes3& rda, Lanes3& ida, Lanes3& rdb, Lanes3& idb, F4& mass,
                   F4& inverse) {
        rda = cross(ra, dir);
        ida = times(ia0, ia1, ia2, rda);
        F4 k = dot(dir, mul(q.ima, dir)) + dot(rda, ida);
        if (q.two_sided) {  // b's rows are read only where some b responds
            rdb = cross(rb, dir);
            idb = times(ib0, ib1, ib2, rdb);
            k += dot(dir, mul(q.imb, dir)) + dot(rdb, idb);
        }
        const auto some = k > splat(1e-12f);
        inverse = some ? k : F4{};
        mass = some ? splat(1) / lanes_max(k, splat(1e-12f)) : F4{};
    };
    row(n, q.rna, q.ina, q.rnb, q.inb, q.mn, q.kn);
    row(t1, q.rt1a, q.it1a, q.rt1b, q.it1b, q.mt1, q.kt1);
    row(t2, q.rt2a, q.it2a, q.rt2b, q.it2b, q.mt2, q.kt2);
    q.c1 = dot(t1, mul(q.ima, n)) + dot(q.rt1a, q.ina);
    q.c2 = dot(t2, mul(q.ima, n)) + dot(q.rt2a, q.ina);
    if (q.two_sided) {
        q.c1 += dot(t1, mul(q.imb, n)) + dot(q.rt1b, q.inb);
        q.c2 += dot(t2, mul(q.imb, n)) + dot(q.rt2b, q.inb);
    }
    // Still apart: may close the gap, no more. Touching: slower impacts than kBounceSpeed never bounce.
    const F4 bounce = vn < splat(-kBounceSpeed) ? -e * vn : F4{};
    q.target = gap > F4{} ? -gap / dt : bounce;
    // A side that does not respond is left out of the passes; its own motion becomes what `a` aims at.
    q.target += b_fixed * dot(vb, n);
    q.target1 = b_fixed * dot(vb, t1);
    q.target2 = b_fixed * dot(vb, t2);
    q.mu = mu;
    q.jn = jn;
    q.jt1 = dot(friction, t1);
    q.jt2 = dot(friction, t2);
    const F4 len = lanes_sqrt(q.jt1 * q.jt1 + q.jt2 * q.jt2);
    const F4 s = lanes_min(splat(1), mu * jn / lanes_max(len, splat(1e-30f)));
    q.jt1 *= s;
    q.jt2 *= s;
}

uint32_t PhysicsWorld::State::find_islands() {
    island_root.resize(sbodies.size());
    for (uint32_t i = 0; i < island_root.size(); ++i) island_root[i] = i;
    auto root = [&](uint32_t i) {
        while (island_root[i] != i) i = island_root[i] = island_root[island_root[i]];
        return i;
    };
    for (const SolverPair& pr : spairs) {
        const auto a = static_cast<uint32_t>(pr.a), b = static_cast<uint32_t>(pr.b);
        if (!sbodies[a].responds || !sbodies[b].responds) continue;
        const uint32_t ra = root(a), rb = root(b);
        if (ra != rb) island_root[std::max(ra, rb)] = std::min(ra, rb);
    }
    island_id.assign(sbodies.size(), UINT32_MAX);
    uint32_t count = 0;
    for (SolverPair& pr : spairs) {
        // A pair with one side that does not respond belongs to the island of `a`, the side that does.
        uint32_t& id = island_id[root(static_cast<uint32_t>(pr.a))];
        if (id == UINT32_MAX) id = count++;
        pr.island = id;
    }
    return count;
}

void PhysicsWorld::State::solve(uint32_t moves_at_search) {
    if (spairs.empty()) return;
    // The bodies something touches as the passes see them, and a last entry for every side that does not
    // respond; world inverse inertia only for these.
    smotion.resize(sbodies.size() + 1);
    sframe.resize(sbodies.size() + 1);
    framed.assign(sbodies.size(), 0);
    in_pairs.clear();
    for (const SolverPair& pr : spairs)
        for (const int32_t side : {pr.a, pr.b}) {
            const auto i = static_cast<std::size_t>(side);
            if (framed[i]) continue;
            framed[i] = 1;
            in_pairs.push_back(i);
            SolverBody& b = sbodies[i];
            smotion[i] = {f4(b.v), f4(b.w)};
            sframe[i] = {f4(b.com), f4(b.im), F4{}, F4{}, F4{}};
            if (!b.responds) continue;
            const geom::Mat3& ii = world_inverse_inertia(b);
            sframe[i].i0 = f4(ii.row[0]);
            sframe[i].i1 = f4(ii.row[1]);
            sframe[i].i2 = f4(ii.row[2]);
        }
    smotion.back() = SolverMotion{};
    sframe.back() = SolverFrame{};
    const auto still = static_cast<int32_t>(sbodies.size());

    // Islands are independent, so each one stops as soon as a pass changes it less than kSolverSettled:
    // islands at rest cost little while others go on. Islands are dealt to four lanes, quads take a point
    // of each lane and are solved a lane per SIMD lane; within an island the points keep their order.
    // Islands with contacts that did not touch last step (landings: many passes) go last, so the quads
    // that stay busy are mostly the busy ones.
    const uint32_t islands = find_islands();
    island_size.assign(islands, 0);
    island_fresh.assign(islands, 0);
    for (const SolverPair& pr : spairs) {
        if (!pr.moves) continue;
        island_size[pr.island] += pr.count;
        if (pr.fresh) island_fresh[pr.island] = 1;
    }
    for (auto& lane : lane_contacts) lane.clear();
    {
        // island_id is free again: reuse it for each island's lane.
        island_id.assign(islands, 0);
        uint32_t load[kLanes] = {};
        for (uint8_t landing = 0; landing < 2; ++landing)
            for (uint32_t i = 0; i < islands; ++i) {
                if (island_fresh[i] != landing) continue;
                const auto lane =
                    static_cast<uint32_t>(std::min_element(std::begin(load), std::end(load)) - load);
                island_id[i] = lane;
                load[lane] += island_size[i];
            }
        // Within a lane, calm islands first, each island's contacts in their order.
        for (uint8_t landing = 0; landing < 2; ++landing)
            for (const SolverPair& pr : spairs) {
                if (!pr.moves || island_fresh[pr.island] != landing) continue;
                auto& lane = lane_contacts[island_id[pr.island]];
                for (uint32_t k = 0; k < pr.count; ++k) lane.push_back(pr.first + k);
            }
    }
    std::size_t longest = 0;
    for (const auto& lane : lane_contacts) longest = std::max(longest, lane.size());
    squads.resize(longest);
    for (std::size_t i = 0; i < longest; ++i) {
        SolverQuad& q = squads[i];
        q.two_sided = false;
        for (int l = 0; l < kLanes; ++l) {
            const auto& lane = lane_contacts[l];
            if (i >= lane.size()) {
                q.contact[l] = SolverQuad::kEmpty;
                q.island[l] = SolverQuad::kEmpty;
                q.a[l] = q.b[l] = still;
                continue;
            }
            const SolverPair& pr = spairs[scontacts[lane[i]].pair];
            q.contact[l] = lane[i];
            q.island[l] = pr.island;
            q.a[l] = pr.a;
            q.b[l] = sbodies[static_cast<std::size_t>(pr.b)].responds ? pr.b : still;
            q.two_sided = q.two_sided || q.b[l] != still;
        }
        set_up(q);
    }
    // Only once every point has read the velocities the step began with.
    for (const SolverQuad& q : squads) warm_start(q, smotion);

    island_change.resize(islands);
    island_settled.assign(islands, 0);
    live_quads.resize(longest);
    for (uint32_t i = 0; i < longest; ++i) live_quads[i] = i;
    for (int it = 0; it < iterations && !live_quads.empty(); ++it) {
        std::fill(island_change.begin(), island_change.end(), 0.0f);
        // A run of quads on the same four bodies (the points of four pairs) keeps their velocities in
        // registers; they go back to memory when the bodies change.
        const SolverQuad* held = nullptr;
        // b's velocities are read only for two-sided quads; zeroed so no build sees them unset.
        Lanes3 va{}, wa{}, vb{}, wb{};
        auto put_back = [&] {
            if (!held) return;
            scatter(va, smotion, held->a, &SolverMotion::v);
            scatter(wa, smotion, held->a, &SolverMotion::w);
            if (held->two_sided) {
                scatter(vb, smotion, held->b, &SolverMotion::v);
                scatter(wb, smotion, held->b, &SolverMotion::w);
            }
            held = nullptr;
        };
        for (const uint32_t i : live_quads) {
            SolverQuad& q = squads[i];
            if (held && (held->two_sided || q.two_sided || !std::equal(q.a, q.a + kLanes, held->a)))
                put_back();
            if (!held) {
                va = gather(smotion, q.a, &SolverMotion::v);
                wa = gather(smotion, q.a, &SolverMotion::w);
                if (q.two_sided) {
                    vb = gather(smotion, q.b, &SolverMotion::v);
                    wb = gather(smotion, q.b, &SolverMotion::w);
                }
            }
            held = &q;
            const F4 change = solve_quad(q, va, wa, vb, wb);
            for (int l = 0; l < kLanes; ++l)
                if (q.island[l] != SolverQuad::kEmpty)
                    island_change[q.island[l]] = std::max(island_change[q.island[l]], change[l]);
        }
        put_back();
        for (uint32_t i = 0; i < islands; ++i)
            if (island_change[i] < kSolverSettled) island_settled[i] = 1;
        live_quads.erase(
            std::remove_if(live_quads.begin(), live_quads.end(),
                           [&](uint32_t i) {
                               const SolverQuad& q = squads[i];
                               for (int l = 0; l < kLanes; ++l)
                                   if (q.island[l] != SolverQuad::kEmpty && !island_settled[q.island[l]])
                                       return false;
                               return true;
                           }),
            live_quads.end());
    }
    for (const std::size_t i : in_pairs) {
        sbodies[i].v = {smotion[i].v[0], smotion[i].v[1], smotion[i].v[2]};
        sbodies[i].w = {smotion[i].w[0], smotion[i].w[1], smotion[i].w[2]};
    }
    // The impulses back to their contacts, to start the next step from.
    for (const SolverQuad& q : squads) {
        const Lanes3 f = q.t1 * q.jt1 + q.t2 * q.jt2;
        for (int l = 0; l < kLanes; ++l) {
            if (q.contact[l] == SolverQuad::kEmpty) continue;
            scontacts[q.contact[l]].impulse = F4{f.x[l], f.y[l], f.z[l], q.jn[l]};
        }
    }
    for (const SolverPair& pr : spairs) {
        PairRecord* r = pairs.moves() == moves_at_search ? &pairs.at(pr.record) : pairs.find(pr.key);
        if (!r) continue;
        r->warm_count = static_cast<uint8_t>(std::min<uint32_t>(pr.count, 4));
        for (uint32_t k = 0; k < r->warm_count; ++k) {
            const SolverContact& c = scontacts[pr.first + k];
            const Vector3 f{c.impulse[0], c.impulse[1], c.impulse[2]};
            r->warm_at[k] = c.at;
            r->warm_normal[k] = c.impulse[3];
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

void PhysicsWorld::State::judge_calm() {
    calm.assign(bodies.size(), 0);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Rigidbody& b = *bodies[i];
        const SolverBody& sb = sbodies[i];
        if (b.kinematic_) continue;
        const float v2 = dot(sb.v, sb.v), w2 = dot(sb.w, sb.w);
        if (v2 < kSleepSpeed * kSleepSpeed && w2 < kSleepSpin * kSleepSpin &&
            (!b.asleep_ || dot(sb.dp, sb.dp) < 1e-8f))
            calm[i] =
                v2 < kStillSpeed * kStillSpeed && w2 < kStillSpin * kStillSpin ? kCalm | kStopped : kCalm;
    }
    // Bodies touching each other sleep together, and a sleeper touched by something moving wakes:
    // otherwise a box would doze under one still sliding on it.
    for (const SolverPair& pr : spairs) {
        const auto a = static_cast<std::size_t>(pr.a), b = static_cast<std::size_t>(pr.b);
        if (a >= bodies.size() || b >= bodies.size() || bodies[a]->kinematic_ || bodies[b]->kinematic_)
            continue;
        calm[a] = calm[b] = calm[a] & calm[b];
    }
}

void PhysicsWorld::State::update_sleep() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody& b = *bodies[i];
        if (b.kinematic_) continue;
        if (!calm[i]) {
            b.wake_up();
            continue;
        }
        if (b.asleep_) {
            b.velocity_ = b.angular_velocity_ = {};
            continue;
        }
        ++b.calm_steps_;
        b.still_steps_ = (calm[i] & kStopped) ? static_cast<uint16_t>(b.still_steps_ + 1) : uint16_t{0};
        if (b.calm_steps_ >= kSleepSteps || b.still_steps_ >= kStillSteps) {
            b.asleep_ = true;
            b.velocity_ = b.angular_velocity_ = {};
            b.sleep_inverse_inertia_ = world_inverse_inertia(sbodies[i]);
        }
    }
}

}  // namespace engine
