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
    SolverBody& A = sbodies[static_cast<std::size_t>(a)];
    SolverBody& B = sbodies[static_cast<std::size_t>(b)];
    world_inverse_inertia(A);
    world_inverse_inertia(B);
    spairs.push_back({a, b, m.normal, -m.separation, r.key, static_cast<uint32_t>(pairs.index_of(r)), swap,
                      static_cast<uint32_t>(spoints.size()), static_cast<uint32_t>(m.count)});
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

void PhysicsWorld::State::solve(uint32_t moves_at_search) {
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
