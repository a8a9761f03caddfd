// Pair and ray tests for boxes, spheres and capsules. Every pair test reduces to one of three cores:
// two spheres (sphere and capsule pairs, through the nearest points of their segments), a sphere or a
// segment against an oriented box, and box against box by separating axes.
#include "engine/physics/physics_shapes.h"

#include <algorithm>
#include <limits>

namespace engine::geom {

namespace {

constexpr float kTiny = 1e-12f;

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Box-local coordinates and back.
Vector3 to_local(const Shape& b, Vector3 p) {
    const Vector3 d = p - b.center;
    return {dot(d, b.axis[0]), dot(d, b.axis[1]), dot(d, b.axis[2])};
}
Vector3 to_world(const Shape& b, Vector3 l) {
    return b.center + b.axis[0] * l.x + b.axis[1] * l.y + b.axis[2] * l.z;
}
Vector3 dir_to_world(const Shape& b, Vector3 l) {
    return b.axis[0] * l.x + b.axis[1] * l.y + b.axis[2] * l.z;
}
Vector3 clamp_box(Vector3 l, Vector3 h) {
    return {clampf(l.x, -h.x, h.x), clampf(l.y, -h.y, h.y), clampf(l.z, -h.z, h.z)};
}

// Any unit vector perpendicular to unit n.
Vector3 perpendicular(Vector3 n) {
    const Vector3 a = std::fabs(n.x) < 0.57f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    const Vector3 p = cross(n, a);
    return p * (1.0f / length(p));
}

void flip(Manifold& m) {
    m.normal = -m.normal;
}

// Two spheres at pa (radius ra) and pb (radius rb); the normal points from b to a.
bool spheres(Vector3 pa, float ra, Vector3 pb, float rb, float skin, Manifold& m) {
    const Vector3 d = pa - pb;
    const float reach = ra + rb + skin;
    const float dist2 = dot(d, d);
    if (dist2 > reach * reach) return false;
    const float dist = std::sqrt(dist2);
    // Coincident centres have no direction; push a upwards, which suits things dropped into each other.
    m.normal = dist > 1e-6f ? d * (1.0f / dist) : Vector3{0, 1, 0};
    m.separation = dist - ra - rb;
    m.count = 1;
    m.points[0] = pb + m.normal * (rb + m.separation * 0.5f);
    m.gaps[0] = m.separation;
    return true;
}

// A sphere against a box; normal from the box to the sphere.
bool sphere_box(Vector3 c, float r, const Shape& box, float skin, Manifold& m) {
    const Vector3 l = to_local(box, c);
    const Vector3 h = box.half;
    const Vector3 q = clamp_box(l, h);
    const Vector3 diff = l - q;
    const float dist2 = dot(diff, diff);
    const float reach = r + skin;
    if (dist2 > reach * reach) return false;
    Vector3 n_local, p_local;
    if (dist2 > kTiny) {
        const float dist = std::sqrt(dist2);
        n_local = diff * (1.0f / dist);
        m.separation = dist - r;
        p_local = q;
    } else {
        // The centre is inside: leave through the nearest face.
        int best = 0;
        float best_gap = std::numeric_limits<float>::max();
        for (int i = 0; i < 3; ++i) {
            const float gap = comp(h, i) - std::fabs(comp(l, i));
            if (gap < best_gap) {
                best_gap = gap;
                best = i;
            }
        }
        const float s = comp(l, best) >= 0 ? 1.0f : -1.0f;
        n_local = {};
        set_comp(n_local, best, s);
        m.separation = -best_gap - r;
        p_local = l;
        set_comp(p_local, best, s * comp(h, best));
    }
    m.normal = dir_to_world(box, n_local);
    m.count = 1;
    m.points[0] = to_world(box, p_local);
    m.gaps[0] = m.separation;
    return true;
}

// Does the segment p0..p1 (box-local) pass through the box of half extents h?
bool segment_hits_box(Vector3 p0, Vector3 p1, Vector3 h) {
    float t0 = 0, t1 = 1;
    const Vector3 d = p1 - p0;
    for (int i = 0; i < 3; ++i) {
        const float o = comp(p0, i), di = comp(d, i), hi = comp(h, i);
        if (std::fabs(di) < 1e-9f) {
            if (o < -hi || o > hi) return false;
            continue;
        }
        float a = (-hi - o) / di, b = (hi - o) / di;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

// A capsule against a box; normal from the box to the capsule.
bool capsule_box(const Shape& cap, const Shape& box, float skin, Manifold& m) {
    const Vector3 h = box.half;
    const float r = cap.radius;
    const Vector3 p0 = to_local(box, cap.cap0());
    const Vector3 p1 = to_local(box, cap.cap1());
    Vector3 n_local;
    int count = 0;
    Vector3 pts[2];
    float gaps[2];
    if (segment_hits_box(p0, p1, h)) {
        // The core segment is inside: push out through the face that needs the shortest move.
        float best = std::numeric_limits<float>::max();
        int axis = 0;
        float sign = 1;
        for (int i = 0; i < 3; ++i) {
            const float lo = std::min(comp(p0, i), comp(p1, i));
            const float hi = std::max(comp(p0, i), comp(p1, i));
            const float up = comp(h, i) + r - lo;    // move along +axis
            const float down = comp(h, i) + r + hi;  // move along -axis
            if (up < best) best = up, axis = i, sign = 1;
            if (down < best) best = down, axis = i, sign = -1;
        }
        n_local = {};
        set_comp(n_local, axis, sign);
        m.separation = -best;
        // Each end's cap measured against the face it leaves through.
        for (const Vector3& p : {p0, p1}) {
            const float gap = sign * comp(p, axis) - comp(h, axis) - r;
            if (gap > m.separation + kPointMargin) continue;
            Vector3 q = clamp_box(p, h);
            set_comp(q, axis, sign * comp(h, axis));
            pts[count] = q;
            gaps[count++] = gap;
        }
    } else {
        // Alternate between the nearest box point and the nearest segment point; for two convex sets
        // this settles on the closest pair within a few rounds.
        float t = closest_param(p0, p1, Vector3{});
        for (int k = 0; k < 8; ++k) {
            const Vector3 q = clamp_box(p0 + (p1 - p0) * t, h);
            const float next = closest_param(p0, p1, q);
            if (std::fabs(next - t) < 1e-6f) break;
            t = next;
        }
        const Vector3 p = p0 + (p1 - p0) * t;
        const Vector3 q = clamp_box(p, h);
        const Vector3 diff = p - q;
        const float dist = length(diff);
        if (dist - r > skin) return false;
        n_local = dist > 1e-7f ? diff * (1.0f / dist) : Vector3{0, 1, 0};
        m.separation = dist - r;
        // A capsule lying along a face touches along a line: both ends, so it neither rocks nor rolls off.
        for (const Vector3& e : {p0, p1}) {
            const Vector3 qe = clamp_box(e, h);
            const float gap = dot(e - qe, n_local) - r;
            if (gap > m.separation + kPointMargin || length(e - qe) > dist + kPointMargin) continue;
            pts[count] = qe;
            gaps[count++] = std::max(gap, m.separation);
        }
        if (count == 0) {
            pts[count] = q;
            gaps[count++] = m.separation;
        }
    }
    m.normal = dir_to_world(box, n_local);
    m.count = count;
    for (int i = 0; i < count; ++i) {
        m.points[i] = to_world(box, pts[i]) + m.normal * (gaps[i] * 0.5f);
        m.gaps[i] = gaps[i];
    }
    return true;
}

// The corner of a box furthest along direction d.
Vector3 support(const Shape& b, Vector3 d) {
    Vector3 p = b.center;
    for (int i = 0; i < 3; ++i)
        p += b.axis[i] * (dot(b.axis[i], d) >= 0 ? comp(b.half, i) : -comp(b.half, i));
    return p;
}

// Box against box by separating axes: the 3 + 3 face axes and the 9 edge cross products.
bool box_box(const Shape& a, const Shape& b, float skin, Manifold& m) {
    // Everything is measured in a's frame through r[i][j] = a.axis[i] . b.axis[j], so each of the 15 axes
    // costs a handful of products instead of two projections of whole boxes.
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = dot(a.axis[i], b.axis[j]);
            ar[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    const Vector3 tw = b.center - a.center;
    const float t[3] = {dot(tw, a.axis[0]), dot(tw, a.axis[1]), dot(tw, a.axis[2])};
    const float ha[3] = {a.half.x, a.half.y, a.half.z}, hb[3] = {b.half.x, b.half.y, b.half.z};
    float best = std::numeric_limits<float>::max();
    int best_kind = 0;  // 0 face of a, 1 face of b, 2 edge pair
    int edge_i = 0, edge_j = 0;
    float best_sign = 1;                // sign of t along the axis
    float tb[3], a_on_b[3], over_b[3];  // t in b's frame, a's reach along b's axes, overlap along them
    int least_b = 0;
    for (int j = 0; j < 3; ++j) {
        tb[j] = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        a_on_b[j] = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
        over_b[j] = a_on_b[j] + hb[j] - std::fabs(tb[j]);
        if (-over_b[j] > skin) return false;
        if (over_b[j] < over_b[least_b]) least_b = j;
    }
    // A box well inside the footprint of one face of the other (debris on the ground, a crate on a roof)
    // touches that face: every other axis takes in some of the big box's width along the face, which the
    // small one does not reach, so none overlaps less. The other 12 axes need no test.
    bool on_face = true;
    float inside = std::numeric_limits<float>::max();  // how far a stays inside that face's footprint
    for (int k = 0; k < 3; ++k) {
        if (k == least_b) continue;
        const float room = hb[k] - std::fabs(tb[k]) - a_on_b[k];
        if (room < std::max(over_b[least_b], 0.0f)) on_face = false;
        inside = std::min(inside, room);
    }
    if (on_face) {
        best = over_b[least_b];
        best_kind = 1;
        edge_j = least_b;
        best_sign = tb[least_b] >= 0 ? 1.0f : -1.0f;
    } else {
        for (int i = 0; i < 3; ++i) {
            const float overlap =
                ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2] - std::fabs(t[i]);
            if (-overlap > skin) return false;
            if (overlap < best)
                best = overlap, best_kind = 0, edge_i = i, best_sign = t[i] >= 0 ? 1.0f : -1.0f;
        }
        for (int j = 0; j < 3; ++j)
            if (over_b[j] < best)
                best = over_b[j], best_kind = 1, edge_j = j, best_sign = tb[j] >= 0 ? 1.0f : -1.0f;
        static constexpr int kNext[3] = {1, 2, 0}, kPrev[3] = {2, 0, 1};
        for (int i = 0; i < 3; ++i) {
            const int i1 = kNext[i], i2 = kPrev[i];
            for (int j = 0; j < 3; ++j) {
                const float len2 = 1.0f - r[i][j] * r[i][j];
                if (len2 < 1e-8f) continue;  // parallel edges: already covered by the face axes
                const int j1 = kNext[j], j2 = kPrev[j];
                const float reach =
                    ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j] + hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
                const float along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
                const float overlap = (reach - std::fabs(along)) / std::sqrt(len2);
                if (-overlap > skin) return false;
                // Edge axes must win clearly: face contacts give steadier points.
                if (overlap + 1e-3f < best * 0.95f)
                    best = overlap, best_kind = 2, edge_i = i, edge_j = j,
                    best_sign = along >= 0 ? 1.0f : -1.0f;
            }
        }
    }
    Vector3 axis = best_kind == 0 ? a.axis[edge_i] : best_kind == 1 ? b.axis[edge_j] : Vector3{};
    if (best_kind == 2) {
        const Vector3 c = cross(a.axis[edge_i], b.axis[edge_j]);
        axis = c * (1.0f / length(c));
        best_sign = dot(tw, axis) >= 0 ? 1.0f : -1.0f;
    }
    const Vector3 n = axis * -best_sign;  // from b to a
    m.normal = n;
    m.separation = -best;

    // Points: corners of either box inside the other or about to be, deepest four.
    struct Candidate {
        Vector3 p;
        float gap;
    };
    Candidate cand[16];
    int count = 0;
    float an[3], bn[3], rb[3];
    for (int i = 0; i < 3; ++i) {
        an[i] = dot(a.axis[i], n);
        bn[i] = dot(b.axis[i], n);
        rb[i] = t[0] * r[0][i] + t[1] * r[1][i] + t[2] * r[2][i];
    }
    const float reach_a = ha[0] * std::fabs(an[0]) + ha[1] * std::fabs(an[1]) + ha[2] * std::fabs(an[2]);
    const float reach_b = hb[0] * std::fabs(bn[0]) + hb[1] * std::fabs(bn[1]) + hb[2] * std::fabs(bn[2]);
    const float top_b = dot(b.center, n) + reach_b;
    const float bottom_a = dot(a.center, n) - reach_a;
    const float a_n = dot(a.center, n), b_n = dot(b.center, n);
    const float reach = std::max(skin, -m.separation) + kPointMargin;
    // Corners up to kPointMargin off count, but not those of a box's far face: a thin box lying flat would
    // otherwise hold its top corners as points and rest on two of its four bottom ones. Far corners closer
    // than a twin's distance merge with the near ones below anyway.
    constexpr float kTwin = 0.01f;
    auto margin = [](float reach_along_n) {
        return 2 * reach_along_n > kTwin ? std::min(kPointMargin, reach_along_n) : kPointMargin;
    };
    const float limit_a = m.separation + margin(reach_a);
    const float limit_b = m.separation + margin(reach_b);
    // A flat box (a mesh fragment) has its corners twice over; count each once.
    const int skip_a = (ha[0] <= 0 ? 1 : 0) | (ha[1] <= 0 ? 2 : 0) | (ha[2] <= 0 ? 4 : 0);
    const int skip_b = (hb[0] <= 0 ? 1 : 0) | (hb[1] <= 0 ? 2 : 0) | (hb[2] <= 0 ? 4 : 0);
    // Every corner of b lies on the rim of that footprint; one over a (within reach along each of a's
    // axes) is at most a's reach plus sqrt(3) reaches from a's centre along it, so far inside none is.
    const bool b_corners = !(on_face && inside > 1.7321f * reach);
    // Corner k is centre + sum of +-half[i] * axis[i], the signs from the bits of k. Its height along n and
    // its place in the other box's frame are sums of these terms with the same signs.
    float ga[3], gb[3], la[3][3], lb[3][3];
    for (int i = 0; i < 3; ++i) {
        ga[i] = ha[i] * an[i];
        gb[i] = hb[i] * bn[i];
        for (int j = 0; j < 3; ++j) {
            la[i][j] = ha[i] * r[i][j];  // a's half axis i seen along b's axis j
            lb[j][i] = hb[i] * r[j][i];  // b's half axis i seen along a's axis j
        }
    }
    for (int k = 0; k < 8; ++k) {
        const float s0 = (k & 1) ? 1.0f : -1.0f, s1 = (k & 2) ? 1.0f : -1.0f, s2 = (k & 4) ? 1.0f : -1.0f;
        if (!(k & skip_a)) {
            // Corner of a: its gap above b along n, then whether it lies over b (b's frame).
            const float gap = a_n + s0 * ga[0] + s1 * ga[1] + s2 * ga[2] - top_b;
            if (gap <= limit_a) {
                bool over = true;
                for (int j = 0; j < 3 && over; ++j) {
                    const float l = -rb[j] + s0 * la[0][j] + s1 * la[1][j] + s2 * la[2][j];
                    over = std::fabs(l) <= hb[j] + reach;
                }
                if (over) {
                    const Vector3 v = a.center + a.axis[0] * (s0 * ha[0]) + a.axis[1] * (s1 * ha[1]) +
                                      a.axis[2] * (s2 * ha[2]);
                    cand[count++] = {v - n * (gap * 0.5f), gap};
                }
            }
        }
        if (b_corners && !(k & skip_b)) {
            const float gap = bottom_a - (b_n + s0 * gb[0] + s1 * gb[1] + s2 * gb[2]);
            if (gap <= limit_b) {
                bool over = true;
                for (int i = 0; i < 3 && over; ++i) {
                    const float l = t[i] + s0 * lb[i][0] + s1 * lb[i][1] + s2 * lb[i][2];
                    over = std::fabs(l) <= ha[i] + reach;
                }
                if (over) {
                    const Vector3 v = b.center + b.axis[0] * (s0 * hb[0]) + b.axis[1] * (s1 * hb[1]) +
                                      b.axis[2] * (s2 * hb[2]);
                    cand[count++] = {v + n * (gap * 0.5f), gap};
                }
            }
        }
    }
    if (count == 0) {
        if (best_kind == 2) {
            // Edge against edge: the nearest points of the two touching edges.
            Vector3 ca = a.center, cb = b.center;
            for (int k = 0; k < 3; ++k) {
                if (k != edge_i)
                    ca += a.axis[k] * (dot(a.axis[k], -n) >= 0 ? comp(a.half, k) : -comp(a.half, k));
                if (k != edge_j)
                    cb += b.axis[k] * (dot(b.axis[k], n) >= 0 ? comp(b.half, k) : -comp(b.half, k));
            }
            const Vector3 ea = a.axis[edge_i] * comp(a.half, edge_i);
            const Vector3 eb = b.axis[edge_j] * comp(b.half, edge_j);
            Vector3 pa, pb;
            closest_segments(ca - ea, ca + ea, cb - eb, cb + eb, pa, pb);
            m.points[0] = (pa + pb) * 0.5f;
        } else {
            m.points[0] = (support(a, -n) + support(b, n)) * 0.5f;
        }
        m.gaps[0] = m.separation;
        m.count = 1;
        return true;
    }
    if (count > 4) {
        // Faces that meet square on give each corner twice (one of each box); keep one of each, then the
        // deepest point and the ones spreading furthest from those already kept, so the patch stays wide.
        int unique = 0;
        for (int k = 0; k < count; ++k) {
            bool twin = false;
            for (int u = 0; u < unique && !twin; ++u) {
                const Vector3 d = cand[u].p - cand[k].p;
                if (dot(d, d) < kTwin * kTwin) {
                    twin = true;
                    if (cand[k].gap < cand[u].gap) cand[u] = cand[k];
                }
            }
            if (!twin) cand[unique++] = cand[k];
        }
        count = unique;
    }
    if (count > 4) {
        int deepest = 0;
        for (int k = 1; k < count; ++k)
            if (cand[k].gap < cand[deepest].gap) deepest = k;
        std::swap(cand[0], cand[deepest]);
        for (int kept = 1; kept < 4; ++kept) {
            int pick = kept;
            float pick_d = -1;
            for (int k = kept; k < count; ++k) {
                float nearest = std::numeric_limits<float>::max();
                for (int u = 0; u < kept; ++u) {
                    const Vector3 d = cand[u].p - cand[k].p;
                    nearest = std::min(nearest, dot(d, d));
                }
                if (nearest > pick_d) {
                    pick_d = nearest;
                    pick = k;
                }
            }
            std::swap(cand[kept], cand[pick]);
        }
        count = 4;
    }
    m.count = count;
    for (int k = 0; k < count; ++k) {
        m.points[k] = cand[k].p;
        m.gaps[k] = std::max(cand[k].gap, m.separation);
    }
    return true;
}

}  // namespace

Mat3 rotate_diagonal(Quaternion q, Vector3 d) {
    // R diag(d) R^T from the rotation matrix of q: entry (i, j) sums R[i][k] d[k] R[j][k]; it is
    // symmetric, so the lower half copies the upper.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y,
                wz = q.w * q.z;
    const Vector3 r0{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)};
    const Vector3 r1{2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)};
    const Vector3 r2{2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)};
    const Vector3 d0 = mul(r0, d), d1 = mul(r1, d), d2 = mul(r2, d);
    const float m01 = dot(d0, r1), m02 = dot(d0, r2), m12 = dot(d1, r2);
    Mat3 m;
    m.row[0] = {dot(d0, r0), m01, m02};
    m.row[1] = {m01, dot(d1, r1), m12};
    m.row[2] = {m02, m12, dot(d2, r2)};
    return m;
}

Shape place(const LocalShape& local, Vector3 position, Quaternion rotation, Vector3 scale) {
    Shape s;
    s.kind = local.kind;
    const Vector3 as = vabs(scale);
    const Vector3 offset = mul(scale, local.center);
    switch (local.kind) {
        case ShapeKind::Box: {
            // The turned unit axes are the columns of the rotation's matrix.
            const Quaternion& q = rotation;
            const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
            const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
            const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
            s.axis[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
            s.axis[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
            s.axis[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
            s.center = position + s.axis[0] * offset.x + s.axis[1] * offset.y + s.axis[2] * offset.z;
            s.half = mul(vabs(local.size), as) * 0.5f;
            break;
        }
        case ShapeKind::Sphere:
            s.center = position + rotate(rotation, offset);
            s.radius = std::fabs(local.radius) * std::max({as.x, as.y, as.z});
            break;
        case ShapeKind::Capsule: {
            s.center = position + rotate(rotation, offset);
            const int d = local.direction < 0 || local.direction > 2 ? 1 : local.direction;
            Vector3 along{};
            set_comp(along, d, 1);
            s.axis[0] = rotate(rotation, along);
            s.axis[1] = perpendicular(s.axis[0]);
            s.axis[2] = cross(s.axis[0], s.axis[1]);
            const float across = std::max(comp(as, (d + 1) % 3), comp(as, (d + 2) % 3));
            s.radius = std::fabs(local.radius) * across;
            s.half_length = std::max(0.0f, std::fabs(local.height) * comp(as, d) * 0.5f - s.radius);
            break;
        }
    }
    return s;
}

Aabb bounds(const Shape& s) {
    switch (s.kind) {
        case ShapeKind::Box: {
            const Vector3 e =
                vabs(s.axis[0]) * s.half.x + vabs(s.axis[1]) * s.half.y + vabs(s.axis[2]) * s.half.z;
            return {s.center - e, s.center + e};
        }
        case ShapeKind::Sphere: {
            const Vector3 e{s.radius, s.radius, s.radius};
            return {s.center - e, s.center + e};
        }
        case ShapeKind::Capsule: {
            const Vector3 e{s.radius, s.radius, s.radius};
            const Vector3 a = s.cap0(), b = s.cap1();
            return {vmin(a, b) - e, vmax(a, b) + e};
        }
    }
    return {s.center, s.center};
}

float volume(const Shape& s) {
    constexpr float kPi = 3.14159265358979f;
    switch (s.kind) {
        case ShapeKind::Box:
            return 8.0f * s.half.x * s.half.y * s.half.z;
        case ShapeKind::Sphere:
            return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        case ShapeKind::Capsule: {
            const float r = s.radius;
            return kPi * r * r * (2.0f * s.half_length) + 4.0f / 3.0f * kPi * r * r * r;
        }
    }
    return 0;
}

Vector3 unit_inertia(const Shape& s) {
    switch (s.kind) {
        case ShapeKind::Box: {
            const Vector3 e = s.half * 2.0f;
            return Vector3{e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y} *
                   (1.0f / 12.0f);
        }
        case ShapeKind::Sphere: {
            const float i = 0.4f * s.radius * s.radius;
            return {i, i, i};
        }
        case ShapeKind::Capsule: {
            // Cylinder plus two hemispheres, each share weighted by its volume.
            const float r = s.radius, len = 2.0f * s.half_length;
            const float vc = r * r * len, vs = 4.0f / 3.0f * r * r * r;
            const float total = vc + vs;
            if (total <= 0) return {0, 0, 0};
            const float mc = vc / total, ms = vs / total;
            const float along = mc * r * r * 0.5f + ms * 0.4f * r * r;
            const float across = mc * (len * len / 12.0f + r * r * 0.25f) +
                                 ms * (0.4f * r * r + len * len * 0.25f + 0.375f * len * r);
            return {along, across, across};
        }
    }
    return {0, 0, 0};
}

bool collide(const Shape& a, const Shape& b, float skin, Manifold& m) {
    using K = ShapeKind;
    switch (a.kind) {
        case K::Sphere:
            switch (b.kind) {
                case K::Sphere:
                    return spheres(a.center, a.radius, b.center, b.radius, skin, m);
                case K::Capsule: {
                    const Vector3 p0 = b.cap0(), p1 = b.cap1();
                    const Vector3 q = p0 + (p1 - p0) * closest_param(p0, p1, a.center);
                    return spheres(a.center, a.radius, q, b.radius, skin, m);
                }
                case K::Box:
                    return sphere_box(a.center, a.radius, b, skin, m);
            }
            break;
        case K::Capsule:
            switch (b.kind) {
                case K::Sphere: {
                    const Vector3 p0 = a.cap0(), p1 = a.cap1();
                    const Vector3 q = p0 + (p1 - p0) * closest_param(p0, p1, b.center);
                    return spheres(q, a.radius, b.center, b.radius, skin, m);
                }
                case K::Capsule: {
                    Vector3 ca, cb;
                    closest_segments(a.cap0(), a.cap1(), b.cap0(), b.cap1(), ca, cb);
                    return spheres(ca, a.radius, cb, b.radius, skin, m);
                }
                case K::Box:
                    return capsule_box(a, b, skin, m);
            }
            break;
        case K::Box:
            switch (b.kind) {
                case K::Sphere:
                    if (!sphere_box(b.center, b.radius, a, skin, m)) return false;
                    flip(m);
                    return true;
                case K::Capsule:
                    if (!capsule_box(b, a, skin, m)) return false;
                    flip(m);
                    return true;
                case K::Box:
                    return box_box(a, b, skin, m);
            }
            break;
    }
    return false;
}

namespace {

bool ray_sphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t, Vector3& n) {
    const Vector3 m = o - c;
    const float b = dot(m, d);
    const float cc = dot(m, m) - r * r;
    if (cc <= 0 || b > 0) return false;  // inside, or outside and pointing away
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    const Vector3 out = o + d * t - c;
    const float len = length(out);
    n = len > 0 ? out * (1.0f / len) : -d;
    return true;
}

bool ray_capsule(const Shape& s, Vector3 o, Vector3 d, float& t, Vector3& n) {
    const Vector3 p0 = s.cap0(), p1 = s.cap1();
    const float r = s.radius;
    const Vector3 near = p0 + (p1 - p0) * closest_param(p0, p1, o);
    if (dot(o - near, o - near) <= r * r) return false;  // starts inside
    float best = std::numeric_limits<float>::max();
    const Vector3 ba = p1 - p0;
    const float baba = dot(ba, ba);
    if (baba > kTiny) {
        // The side wall: an infinite cylinder, kept where the hit lies between the caps.
        const Vector3 oa = o - p0;
        const float bard = dot(ba, d), baoa = dot(ba, oa);
        const float qa = baba - bard * bard;
        if (qa > 1e-9f * baba) {
            const float qb = baba * dot(d, oa) - baoa * bard;
            const float qc = baba * dot(oa, oa) - baoa * baoa - r * r * baba;
            const float h = qb * qb - qa * qc;
            if (h >= 0) {
                const float tc = (-qb - std::sqrt(h)) / qa;
                const float y = baoa + tc * bard;
                if (tc >= 0 && y >= 0 && y <= baba) {
                    best = tc;
                    const Vector3 hit = o + d * tc;
                    const Vector3 axis_point = p0 + ba * (y / baba);
                    n = (hit - axis_point) * (1.0f / r);
                }
            }
        }
    }
    for (const Vector3& c : {p0, p1}) {
        float tc;
        Vector3 nc;
        if (ray_sphere(o, d, c, r, tc, nc) && tc < best) {
            best = tc;
            n = nc;
        }
    }
    if (best == std::numeric_limits<float>::max()) return false;
    t = best;
    return true;
}

bool ray_box(const Shape& b, Vector3 o, Vector3 d, float& t, Vector3& n) {
    const Vector3 lo = to_local(b, o);
    const Vector3 ld{dot(d, b.axis[0]), dot(d, b.axis[1]), dot(d, b.axis[2])};
    if (std::fabs(lo.x) <= b.half.x && std::fabs(lo.y) <= b.half.y && std::fabs(lo.z) <= b.half.z)
        return false;
    float t0 = -std::numeric_limits<float>::max(), t1 = std::numeric_limits<float>::max();
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        const float oi = comp(lo, i), di = comp(ld, i), hi = comp(b.half, i);
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float a = (-hi - oi) / di, c = (hi - oi) / di;
        float s = -1;  // entering through the -axis face
        if (a > c) {
            std::swap(a, c);
            s = 1;
        }
        if (a > t0) {
            t0 = a;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    if (axis < 0 || t0 < 0) return false;
    t = t0;
    Vector3 nl{};
    set_comp(nl, axis, sign);
    n = dir_to_world(b, nl);
    return true;
}

}  // namespace

bool raycast(const Shape& s, Vector3 origin, Vector3 direction, float max_distance, float& distance,
             Vector3& normal) {
    float t = 0;
    Vector3 n;
    bool hit = false;
    switch (s.kind) {
        case ShapeKind::Sphere:
            hit = ray_sphere(origin, direction, s.center, s.radius, t, n);
            break;
        case ShapeKind::Capsule:
            hit = ray_capsule(s, origin, direction, t, n);
            break;
        case ShapeKind::Box:
            hit = ray_box(s, origin, direction, t, n);
            break;
    }
    if (!hit || t > max_distance) return false;
    distance = t;
    normal = n;
    return true;
}

float closest_param(Vector3 p, Vector3 q, Vector3 x) {
    const Vector3 d = q - p;
    const float dd = dot(d, d);
    if (dd <= kTiny) return 0;
    return clamp01(dot(x - p, d) / dd);
}

void closest_segments(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0;
    } else if (a <= kTiny) {
        t = clamp01(f / e);
    } else {
        const float c = dot(d1, r);
        if (e <= kTiny) {
            s = clamp01(-c / a);
        } else {
            const float b = dot(d1, d2);
            const float denom = a * e - b * b;
            if (denom > 1e-6f * a * e) {
                s = clamp01((b * f - c * e) / denom);
            } else {
                // Parallel: take the middle of the part where the segments face each other.
                const float s0 = dot(p2 - p1, d1) / a, s1 = dot(q2 - p1, d1) / a;
                const float lo = std::max(0.0f, std::min(s0, s1)), hi = std::min(1.0f, std::max(s0, s1));
                s = lo <= hi ? (lo + hi) * 0.5f : (std::min(s0, s1) > 1 ? 1.0f : 0.0f);
            }
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

}  // namespace engine::geom
