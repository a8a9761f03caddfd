// Collision geometry for the physics world: world-space boxes, spheres and capsules, their bounding boxes,
// pair tests that give a separation, a normal and up to four contact points, and ray tests.
//
// Everything here is a plain value or a pure function: no engine state, no heap, no logging, no throwing.
// PhysicsWorld (physics.h) turns colliders into these shapes every step; game code normally needs only Aabb.
// Units are metres throughout. Degenerate input (zero sizes, zero directions) gives a defined answer, never
// NaN.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

// An axis-aligned box in world space, metres; min <= max componentwise when it holds anything.
struct Aabb {
    Vector3 min;
    Vector3 max;

    // Midpoint.
    Vector3 center() const { return (min + max) * 0.5f; }
    // Full edge lengths, max - min.
    Vector3 size() const { return max - min; }
    // Half edge lengths.
    Vector3 extents() const { return (max - min) * 0.5f; }
    // True when p lies inside or on the surface.
    bool contains(Vector3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // True when the boxes overlap or touch.
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

namespace geom {

// --- Small inline vector helpers (the hot loops avoid the out-of-line Vector3 functions) ---
inline float dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector3 mul(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float length(Vector3 a) {
    return std::sqrt(dot(a, a));
}
inline Vector3 vmin(Vector3 a, Vector3 b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
inline Vector3 vmax(Vector3 a, Vector3 b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}
inline Vector3 vabs(Vector3 a) {
    return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
}
inline float comp(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
inline void set_comp(Vector3& v, int i, float s) {
    (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = s;
}
// v rotated by the unit quaternion q (same result as q * v).
inline Vector3 rotate(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

// A 3x3 matrix stored by rows; used for world-space inverse inertia.
struct Mat3 {
    Vector3 row[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 operator*(Vector3 v) const { return {dot(row[0], v), dot(row[1], v), dot(row[2], v)}; }
    static Mat3 zero() { return {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}; }
};
// R * diag(d) * R^T for the rotation q: a diagonal body-space tensor seen in world space.
Mat3 rotate_diagonal(Quaternion q, Vector3 d);

// --- Shapes ---
enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A collider's shape placed in the world.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center;                                       // box and sphere centre; capsule segment midpoint
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes; capsule: axis[0] runs along it
    Vector3 half;                                         // box half extents, >= 0
    float radius = 0;                                     // sphere and capsule radius, >= 0
    float half_length = 0;  // capsule: half the distance between its cap centres

    // Capsule cap centres (both equal the centre for other kinds).
    Vector3 cap0() const { return center - axis[0] * half_length; }
    Vector3 cap1() const { return center + axis[0] * half_length; }
};

// A collider's shape in its own space before scale and rotation.
struct LocalShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;            // local offset, m
    Vector3 size = {1, 1, 1};  // box edge lengths, m
    float radius = 0.5f;       // sphere and capsule, m
    float height = 2.0f;       // capsule total height including both caps, m
    int direction = 1;         // capsule axis: 0 x, 1 y, 2 z
};

// The world shape of `local` on a transform at `position` with `rotation` and lossy `scale`. Sphere radii
// take the largest scale; a capsule's radius the larger of the two scales across its axis.
Shape place(const LocalShape& local, Vector3 position, Quaternion rotation, Vector3 scale);
// The world box around a shape.
Aabb bounds(const Shape& s);
// Volume in m^3 (0 for flat or empty shapes).
float volume(const Shape& s);
// Inertia per unit mass about the shape's own centre along its own axes (box axes; capsule axis[0] first,
// then two perpendicular axes), m^2.
Vector3 unit_inertia(const Shape& s);
// Moves a shape (and nothing else) by d.
inline void translate(Shape& s, Vector3 d) {
    s.center += d;
}

// --- Pair tests ---
// The result of a pair test. The normal points from b towards a: moving a along it separates the pair.
// Points may include corners a little apart from the other shape (up to kPointMargin, and for a box thicker
// than a centimetre along the normal not beyond half its thickness, so never its far face), so a solver
// can stop a tilting edge before it hits instead of after.
struct Manifold {
    Vector3 normal{0, 1, 0};
    float separation = 0;  // m, the closest approach; negative: depth of penetration
    int count = 0;         // 1..4 points when the test returned true
    Vector3 points[4];     // world points between the two surfaces
    float gaps[4] = {};    // m, separation at each point along the normal (>= separation)
};
inline constexpr float kPointMargin = 0.05f;

// True when a and b are closer than `skin` (m, >= 0) or overlap; fills `out`.
bool collide(const Shape& a, const Shape& b, float skin, Manifold& out);

// --- Ray tests ---
// Ray against a shape. `direction` must be unit length; a ray starting inside or on the shape does not hit
// it. On a hit within max_distance, fills distance (m) and the outward unit normal at the hit point.
bool raycast(const Shape& s, Vector3 origin, Vector3 direction, float max_distance, float& distance,
             Vector3& normal);
// Ray against a box: entry distance clamped to >= 0 (0 when the origin is inside). `inv_direction` holds
// 1/direction per component (infinite for zero components).
inline bool ray_aabb(const Aabb& b, Vector3 origin, Vector3 inv_direction, float max_distance, float& enter) {
    float t0 = 0, t1 = max_distance;
    for (int i = 0; i < 3; ++i) {
        const float o = comp(origin, i), inv = comp(inv_direction, i);
        const float lo = comp(b.min, i), hi = comp(b.max, i);
        if (std::isinf(inv)) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float a = (lo - o) * inv, c = (hi - o) * inv;
        if (a > c) std::swap(a, c);
        t0 = a > t0 ? a : t0;
        t1 = c < t1 ? c : t1;
        if (t0 > t1) return false;
    }
    enter = t0;
    return true;
}

// --- Closest points ---
// Parameter 0..1 of the point on segment p..q nearest x.
float closest_param(Vector3 p, Vector3 q, Vector3 x);
// Nearest points c1 on segment p1..q1 and c2 on p2..q2; parallel overlapping segments meet mid-overlap.
void closest_segments(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2);

}  // namespace geom
}  // namespace engine
