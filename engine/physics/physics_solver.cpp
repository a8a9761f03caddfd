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

void PhysicsWorld::State::add_solver_points(int32_t a, int32_t b, const geom::Manifold& m, float mu, float e,
                                            const PairRecord& r, bool swap) {
    Vector3 normal = m.normal;
    if (!sbodies[static_cast<std::size_t>(a)].responds && sbodies[static_cast<std::size_t>(b)].responds) {
        // The side that responds goes first, so a pair with one fixed side is solved one-sided.
        std::swap(a, b);
        normal = -normal;
        swap = !swap;
    }
    SolverBody& A = sbodies[static_cast<std::size_t>(a)];
    SolverBody& B = sbodies[static_cast<std::size_t>(b)];
    const bool one_sided = !B.responds;
    spairs.push_back({a, b, normal, -m.separation, r.key, static_cast<uint32_t>(pairs.index_of(r)), swap,
                      one_sided, A.responds, static_cast<uint32_t>(spoints.size()),
                      static_cast<uint32_t>(m.count), static_cast<uint32_t>(spoints_b.size()), 0});
    // Inverse inertia matrices are symmetric, so a product is a sum of rows scaled by v's components.
    struct Side {
        F4 com, v, w, im, i0, i1, i2;
        F4 times(F4 x) const { return i0 * x[0] + i1 * x[1] + i2 * x[2]; }
    };
    auto side = [](SolverBody& body) {
        const geom::Mat3& ii = world_inverse_inertia(body);
        return Side{f4(body.com),  f4(body.v),    f4(body.w),   f4(body.im),
                    f4(ii.row[0]), f4(ii.row[1]), f4(ii.row[2])};
    };
    const Side sa = side(A), sb = side(B);
    const F4 n = f4(normal);
    const F4 record_com = swap ? sb.com : sa.com;
    for (int k = 0; k < m.count; ++k) {
        SolverPoint& sp = spoints.emplace_back();
        SolverPointB* bp = one_sided ? nullptr : &spoints_b.emplace_back();
        const F4 point = f4(m.points[k]);
        const F4 ra = point - sa.com, rb = point - sb.com;
        const F4 vb = sb.v + cross(sb.w, rb);
        const F4 vr = sa.v + cross(sa.w, ra) - vb;
        const float vn = dot(vr, n);
        const F4 vt = vr - n * vn;
        const float vt2 = dot(vt, vt);
        sp.n = n;
        sp.t1 = vt2 > 1e-12f ? vt * (1.0f / std::sqrt(vt2)) : f4(perpendicular(normal));
        sp.t2 = cross(n, sp.t1);
        // A side that does not respond (static, kinematic) adds nothing to the effective mass.
        auto row = [&](F4 dir, F4& rda, F4& ida, F4* rdb, F4* idb, float& inverse) {
            float k2 = 0;
            rda = cross(ra, dir);
            if (A.responds) {
                ida = sa.times(rda);
                k2 += dot(dir, sa.im * dir) + dot(rda, ida);
            }
            if (bp) {
                *rdb = cross(rb, dir);
                *idb = sb.times(*rdb);
                k2 += dot(dir, sb.im * dir) + dot(*rdb, *idb);
            }
            inverse = k2 > 1e-12f ? k2 : 0.0f;
            return k2 > 1e-12f ? 1.0f / k2 : 0.0f;
        };
        sp.mn = row(n, sp.rna, sp.ina, bp ? &bp->rnb : nullptr, bp ? &bp->inb : nullptr, sp.kn);
        sp.mt1 = row(sp.t1, sp.rt1a, sp.it1a, bp ? &bp->rt1b : nullptr, bp ? &bp->it1b : nullptr, sp.kt1);
        sp.mt2 = row(sp.t2, sp.rt2a, sp.it2a, bp ? &bp->rt2b : nullptr, bp ? &bp->it2b : nullptr, sp.kt2);
        if (m.gaps[k] > 0)
            sp.target = -m.gaps[k] / dt;  // still apart: may close the gap, no more
        else
            sp.target = vn < -kBounceSpeed ? -e * vn : 0.0f;
        if (one_sided) {
            sp.target += dot(vb, n);
            sp.target1 = dot(vb, sp.t1);
            sp.target2 = dot(vb, sp.t2);
        }
        sp.mu = mu;
        // Start from last step's impulse at the same spot, if there was one: resting piles settle
        // instead of creeping.
        const F4 at = point - record_com;
        sp.at = v3(at);
        for (int j = 0; j < r.warm_count; ++j) {
            const F4 d = f4(r.warm_at[j]) - at;
            if (dot(d, d) > kWarmReach * kWarmReach) continue;
            const F4 f = f4(swap ? -r.warm_friction[j] : r.warm_friction[j]);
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
    }
}

namespace {

// The friction impulses (j1, j2) held within the cone of the normal impulse.
inline void clamp_friction(float& j1, float& j2, float limit) {
    const float len2 = j1 * j1 + j2 * j2;
    if (len2 > limit * limit) {
        const float s = len2 > 0 ? limit / std::sqrt(len2) : 0.0f;
        j1 *= s;
        j2 *= s;
    }
}

// One pass at one point against a side that does not move during the solve: the normal impulse, then
// friction within its cone. v, w are a's velocities, im its inverse mass per axis. Returns how much the
// pass changed the velocities there (impulse times inverse effective mass).
inline float solve_one_sided(SolverPoint& p, F4& v, F4& w, F4 im) {
    const float vn = sum3(v * p.n + w * p.rna);
    const float jn = std::max(p.jn + p.mn * (p.target - vn), 0.0f);
    const float dn = jn - p.jn;
    p.jn = jn;
    v += im * p.n * dn;
    w += p.ina * dn;

    const float vt1 = sum3(v * p.t1 + w * p.rt1a);
    const float vt2 = sum3(v * p.t2 + w * p.rt2a);
    float j1 = p.jt1 + p.mt1 * (p.target1 - vt1), j2 = p.jt2 + p.mt2 * (p.target2 - vt2);
    clamp_friction(j1, j2, p.mu * jn);
    const float d1 = j1 - p.jt1, d2 = j2 - p.jt2;
    p.jt1 = j1;
    p.jt2 = j2;
    v += im * (p.t1 * d1 + p.t2 * d2);
    w += p.it1a * d1 + p.it2a * d2;
    return std::max(std::fabs(dn) * p.kn, std::max(std::fabs(d1) * p.kt1, std::fabs(d2) * p.kt2));
}

// The same between two bodies that both respond.
inline float solve_two_sided(SolverPoint& p, const SolverPointB& q, SolverVelocity& A, SolverVelocity& B) {
    const float vn = sum3((A.v - B.v) * p.n + A.w * p.rna - B.w * q.rnb);
    const float jn = std::max(p.jn + p.mn * (p.target - vn), 0.0f);
    const float dn = jn - p.jn;
    p.jn = jn;
    A.v += A.im * p.n * dn;
    A.w += p.ina * dn;
    B.v -= B.im * p.n * dn;
    B.w -= q.inb * dn;

    const F4 dv = A.v - B.v;
    const float vt1 = sum3(dv * p.t1 + A.w * p.rt1a - B.w * q.rt1b);
    const float vt2 = sum3(dv * p.t2 + A.w * p.rt2a - B.w * q.rt2b);
    float j1 = p.jt1 + p.mt1 * (p.target1 - vt1), j2 = p.jt2 + p.mt2 * (p.target2 - vt2);
    clamp_friction(j1, j2, p.mu * jn);
    const float d1 = j1 - p.jt1, d2 = j2 - p.jt2;
    p.jt1 = j1;
    p.jt2 = j2;
    const F4 f = p.t1 * d1 + p.t2 * d2;
    A.v += A.im * f;
    A.w += p.it1a * d1 + p.it2a * d2;
    B.v -= B.im * f;
    B.w -= q.it1b * d1 + q.it2b * d2;
    return std::max(std::fabs(dn) * p.kn, std::max(std::fabs(d1) * p.kt1, std::fabs(d2) * p.kt2));
}

}  // namespace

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
        // A pair with one side that does not respond belongs to the island of the side that does.
        const auto side =
            static_cast<uint32_t>(sbodies[static_cast<std::size_t>(pr.a)].responds ? pr.a : pr.b);
        uint32_t& id = island_id[root(side)];
        if (id == UINT32_MAX) id = count++;
        pr.island = id;
    }
    return count;
}

void PhysicsWorld::State::solve(uint32_t moves_at_search) {
    svel.resize(sbodies.size());
    for (std::size_t i = 0; i < sbodies.size(); ++i)
        svel[i] = {f4(sbodies[i].v), f4(sbodies[i].w), f4(sbodies[i].im)};
    auto velocity = [&](int32_t i) -> SolverVelocity& { return svel[static_cast<std::size_t>(i)]; };
    // Last step's impulses first.
    for (const SolverPair& pr : spairs) {
        if (!pr.moves) continue;
        SolverVelocity& A = velocity(pr.a);
        SolverVelocity& B = velocity(pr.b);
        for (uint32_t k = 0; k < pr.count; ++k) {
            const SolverPoint& p = spoints[pr.first + k];
            if (p.jn == 0 && p.jt1 == 0 && p.jt2 == 0) continue;
            const F4 impulse = p.n * p.jn + p.t1 * p.jt1 + p.t2 * p.jt2;
            A.v += A.im * impulse;
            A.w += p.ina * p.jn + p.it1a * p.jt1 + p.it2a * p.jt2;
            if (!pr.one_sided) {
                const SolverPointB& q = spoints_b[pr.first_b + k];
                B.v -= B.im * impulse;
                B.w -= q.inb * p.jn + q.it1b * p.jt1 + q.it2b * p.jt2;
            }
        }
    }
    // Islands are independent, so each one stops as soon as a pass changes it less than
    // kSolverSettled, and islands at rest cost nothing while the others go on. Each point waits for the
    // one before it on the same body, so the islands are spread over lanes that are solved side by side,
    // a point of each in turn: unrelated chains keep the processor busy. Within an island the points
    // keep their order, so the lanes change nothing in the result.
    const uint32_t islands = find_islands();
    island_change.resize(islands);
    island_size.assign(islands, 0);
    for (const SolverPair& pr : spairs)
        if (pr.moves) island_size[pr.island] += pr.count;
    island_lane.resize(islands);
    uint32_t load[kLanes] = {};
    for (uint32_t i = 0; i < islands; ++i) {
        const auto lane = static_cast<uint8_t>(std::min_element(std::begin(load), std::end(load)) - load);
        island_lane[i] = lane;
        load[lane] += island_size[i];
    }
    for (auto& lane : lanes) lane.clear();
    for (const SolverPair& pr : spairs) {
        if (!pr.moves) continue;
        auto& lane = lanes[island_lane[pr.island]];
        for (uint32_t k = 0; k < pr.count; ++k)
            lane.push_back(
                {pr.first + k, pr.one_sided ? SolverItem::kOneSided : pr.first_b + k, pr.a, pr.b, pr.island});
    }
    auto run = [&](const SolverItem& item) {
        SolverVelocity& A = velocity(item.a);
        const float change =
            item.point_b == SolverItem::kOneSided
                ? solve_one_sided(spoints[item.point], A.v, A.w, A.im)
                : solve_two_sided(spoints[item.point], spoints_b[item.point_b], A, velocity(item.b));
        float& island = island_change[item.island];
        island = std::max(island, change);
    };
    for (int it = 0; it < iterations; ++it) {
        std::size_t longest = 0;
        for (const auto& lane : lanes) longest = std::max(longest, lane.size());
        if (longest == 0) break;
        std::fill(island_change.begin(), island_change.end(), 0.0f);
        for (std::size_t i = 0; i < longest; ++i)
            for (const auto& lane : lanes)
                if (i < lane.size()) run(lane[i]);
        for (auto& lane : lanes)
            lane.erase(std::remove_if(lane.begin(), lane.end(),
                                      [&](const SolverItem& item) {
                                          return island_change[item.island] < kSolverSettled;
                                      }),
                       lane.end());
    }
    for (std::size_t i = 0; i < sbodies.size(); ++i) {
        sbodies[i].v = v3(svel[i].v);
        sbodies[i].w = v3(svel[i].w);
    }
    for (const SolverPair& pr : spairs) {
        PairRecord* r = pairs.moves() == moves_at_search ? &pairs.at(pr.record) : pairs.find(pr.key);
        if (!r) continue;
        r->warm_count = static_cast<uint8_t>(std::min<uint32_t>(pr.count, 4));
        for (uint32_t k = 0; k < r->warm_count; ++k) {
            const SolverPoint& p = spoints[pr.first + k];
            const Vector3 f = v3(p.t1 * p.jt1 + p.t2 * p.jt2);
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

void PhysicsWorld::State::judge_calm() {
    calm.assign(bodies.size(), 0);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Rigidbody& b = *bodies[i];
        const SolverBody& sb = sbodies[i];
        if (b.kinematic_) continue;
        calm[i] = dot(sb.v, sb.v) < kSleepSpeed * kSleepSpeed && dot(sb.w, sb.w) < kSleepSpin * kSleepSpin &&
                  (!b.asleep_ || dot(sb.dp, sb.dp) < 1e-8f);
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

void PhysicsWorld::State::update_sleep() {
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

}  // namespace engine
