/*
 * Computes scalar, vector and quaternion operations with float arguments and mostly float results,
 * doing the rounding-sensitive steps in double. Rotation builders and interpolators work on the
 * file-local Qd: they combine and rescale there, then narrow with to_q at the end. Length tests
 * share mathf::kEpsilon, and several are written as !(m >= kEpsilon) so that NaN also takes the
 * fallback. Quaternion::slerp and Vector3::lerp only clamp t and hand over to their unclamped
 * forms. Nothing is kept between calls, so call order does not matter.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

namespace engine {

namespace mathf {

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

float lerp_unclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float inverse_lerp(float a, float b, float v) {
    // Equal ends would divide by zero. Reversed ends work, since both signs cancel:
    // inverse_lerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float clamp(float v, float lo, float hi) {
    // Both comparisons are false for NaN, so a NaN v comes back unchanged, and clamp01 passes it
    // on too.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

int clamp(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

double clamp(double v, double lo, double hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

float move_towards(float current, float target, float max_delta) {
    // Returning target itself ends the motion exactly, without overshoot. A negative max_delta
    // never passes this test, so the step below runs backwards: from 5 towards 8 with -2 gives 3.
    if (std::fabs(target - current) <= max_delta) return target;
    return current + sign(target - current) * max_delta;
}

float repeat(float t, float length) {
    // Written as a negation so that a NaN length also gives 0.
    if (!(length > 0.0f)) return 0.0f;
    // Wrap in double so small negative t does not lose its fraction next to length.
    const double r = double(t) - std::floor(double(t) / length) * length;
    // The cast can round up to length itself: t = -1e-9 with length 360 gives 360, not a value
    // just below it.
    return clamp(float(r), 0.0f, length);
}

float delta_angle(float a, float b) {
    // fmod keeps the sign of the difference, so r starts in (-360, 360) and the next two lines
    // fold it. From 350 to 10: -340 becomes 20. From 10 to 350: 340 becomes -20.
    double r = std::fmod(double(b) - double(a), 360.0);
    if (r < 0.0) r += 360.0;
    if (r > 180.0) r -= 360.0;
    const float f = float(r);
    // Rounding to float can land exactly on -180, which belongs to the other end of the range.
    return f <= -180.0f ? 180.0f : f;
}

float lerp_angle(float a, float b, float t) {
    // Going from 350 to 10 at t = 0.5 gives 350 + 20 * 0.5 = 360, so callers needing a bounded
    // angle must wrap it themselves.
    return a + delta_angle(a, b) * clamp01(t);
}

float smooth_step(float from, float to, float t) {
    t = clamp01(t);
    // The weight 3t^2 - 2t^3 has zero slope at both ends. At t = 0.25 it is 0.15625, so easing
    // from 0 to 10 gives 1.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

bool approximately(float a, float b) {
    if (a == b) return true;  // also covers equal infinities
    // The fixed kEpsilon decides up to a magnitude of about 10. Beyond that the relative part is
    // larger: near 1000 the allowed gap is about 0.001.
    const float tolerance = std::max(kEpsilon, 1e-6f * std::max(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= tolerance;
}

double round_half_away(double v) {
    // std::round sends halves away from zero whatever the current floating-point rounding mode is.
    return std::round(v);
}

}  // namespace mathf

namespace {

// Double-precision quaternion for building and measuring rotations without float round-off piling up.
struct Qd {
    // These defaults form the identity rotation, which unit() relies on when it returns {}.
    double x = 0, y = 0, z = 0, w = 1;
};

Qd to_qd(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

Quaternion to_q(Qd q) {
    return {float(q.x), float(q.y), float(q.z), float(q.w)};
}

// Hamilton product in the same order as Quaternion::operator*: the result applies b first, then a.
Qd mul(Qd a, Qd b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

double norm(Qd q) {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

// Unit copy; degenerate input gives identity.
Qd unit(Qd q) {
    const double n = norm(q);
    if (!(n >= mathf::kEpsilon)) return {};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Rotation about a unit axis given in double.
Qd axis_rotation(double deg, double ax, double ay, double az) {
    // A quaternion stores half the turn: 90 degrees about y gives (0, 0.7071, 0, 0.7071). The
    // result has unit length only if the axis does.
    const double half = deg * (3.14159265358979323846 / 180.0) * 0.5;
    const double s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
}

constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// Degrees wrapped into [0, 360) after the cast to float.
float wrap_degrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    float f = float(r) + 0.0f;  // + 0 turns -0 into +0
    // A tiny negative angle such as -1e-9 becomes 359.999999999, which rounds to 360 as a float
    // and would break the half-open range.
    if (f >= 360.0f) f = 0.0f;
    return f;
}

double length3(double x, double y, double z) {
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

// ---- Vector2 ----

float Vector2::magnitude() const {
    return float(std::sqrt(double(x) * x + double(y) * y));
}

float Vector2::sqr_magnitude() const {
    return x * x + y * y;
}

Vector2 Vector2::normalized() const {
    const double m = std::sqrt(double(x) * x + double(y) * y);
    if (!(m >= mathf::kEpsilon)) return zero();
    return {float(x / m), float(y / m)};
}

float Vector2::dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

float Vector2::distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}

Vector2 Vector2::lerp(Vector2 a, Vector2 b, float t) {
    t = mathf::clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// ---- Vector3 ----

float& Vector3::operator[](int i) {
    switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw std::out_of_range("Vector3 index " + std::to_string(i) + " is outside 0..2");
    }
}

float Vector3::operator[](int i) const {
    // Shares the range check of the other overload. The reference is only read and returned by
    // value, so the const object is never written.
    return const_cast<Vector3&>(*this)[i];
}

float Vector3::magnitude() const {
    return float(length3(x, y, z));
}

float Vector3::sqr_magnitude() const {
    return x * x + y * y + z * z;
}

Vector3 Vector3::normalized() const {
    const double m = length3(x, y, z);
    if (!(m >= mathf::kEpsilon)) return zero();
    return {float(x / m), float(y / m), float(z / m)};
}

float Vector3::dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Vector3::cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vector3::distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}

Vector3 Vector3::lerp(Vector3 a, Vector3 b, float t) {
    return lerp_unclamped(a, b, mathf::clamp01(t));
}

Vector3 Vector3::lerp_unclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vector3 Vector3::project_on_plane(Vector3 v, Vector3 normal) {
    const double sqr =
        double(normal.x) * normal.x + double(normal.y) * normal.y + double(normal.z) * normal.z;
    // Compares squares to avoid a square root, and keeps the division by sqr away from zero.
    if (sqr < double(mathf::kEpsilon) * mathf::kEpsilon) return v;
    // Dividing by the squared length lets normal have any longer length: v = (1, 2, 3) with normal
    // (0, 2, 0) gives d = 4 / 4 = 1 and the result (1, 0, 3).
    const double d = (double(v.x) * normal.x + double(v.y) * normal.y + double(v.z) * normal.z) / sqr;
    return {float(v.x - normal.x * d), float(v.y - normal.y * d), float(v.z - normal.z * d)};
}

float Vector3::angle(Vector3 from, Vector3 to) {
    // atan2 of |cross| and dot stays accurate near 0 and 180, where acos of the dot does not.
    const double cx = double(from.y) * to.z - double(from.z) * to.y;
    const double cy = double(from.z) * to.x - double(from.x) * to.z;
    const double cz = double(from.x) * to.y - double(from.y) * to.x;
    const double d = double(from.x) * to.x + double(from.y) * to.y + double(from.z) * to.z;
    // Both arguments scale with the product of the two lengths, so no normalising is needed. A
    // zero vector gives atan2(0, 0), which is 0.
    return float(std::atan2(length3(cx, cy, cz), d) * kRadToDegD);
}

Vector3 Vector3::move_towards(Vector3 current, Vector3 target, float max_delta) {
    const Vector3 diff = target - current;
    const double dist = length3(diff.x, diff.y, diff.z);
    // The separate zero test matters for a negative max_delta, where dist <= max_delta fails even
    // at dist 0 and the division below would be by zero.
    if (dist <= max_delta || dist == 0.0) return target;
    const double k = max_delta / dist;
    return {float(current.x + diff.x * k), float(current.y + diff.y * k), float(current.z + diff.z * k)};
}

Vector3 Vector3::clamp_magnitude(Vector3 v, float max_length) {
    if (!(max_length > 0.0f)) return zero();
    const double m = length3(v.x, v.y, v.z);
    // max_length is positive here, so a zero vector returns at this point and m is never 0 in the
    // division.
    if (m <= max_length) return v;
    const double k = max_length / m;
    return {float(v.x * k), float(v.y * k), float(v.z * k)};
}

// ---- Quaternion ----

Quaternion Quaternion::euler(float x_deg, float y_deg, float z_deg) {
    // euler_angles() extracts angles for exactly this multiplication order, so the two must change
    // together.
    const Qd qx = axis_rotation(x_deg, 1, 0, 0);
    const Qd qy = axis_rotation(y_deg, 0, 1, 0);
    const Qd qz = axis_rotation(z_deg, 0, 0, 1);
    return to_q(unit(mul(mul(qy, qx), qz)));
}

Quaternion Quaternion::euler(Vector3 deg) {
    return euler(deg.x, deg.y, deg.z);
}

Vector3 Quaternion::euler_angles() const {
    // The matrix formulas below hold only for a unit quaternion.
    const Qd q = unit(to_qd(*this));
    // Rotation matrix entries of R = Ry * Rx * Rz; row 1 column 2 is -sin(x).
    const double m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const double m02 = 2 * (q.x * q.z + q.w * q.y);
    const double m10 = 2 * (q.x * q.y + q.w * q.z);
    const double m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const double m12 = 2 * (q.y * q.z - q.w * q.x);
    const double m20 = 2 * (q.x * q.z - q.w * q.y);
    const double m22 = 1 - 2 * (q.x * q.x + q.y * q.y);

    // m10 and m11 are cos(x) times sin(z) and cos(z). The root is never negative, so x lands in
    // -90..90 before wrapping, and euler(100, 0, 0) reads back as about (80, 180, 180): other
    // numbers, same rotation.
    const double cos_x = std::sqrt(m10 * m10 + m11 * m11);
    const double ex = std::atan2(-m12, cos_x);
    double ey = 0;
    double ez = 0;
    // Below this cos(x) the float input cannot separate y from z; put the whole turn into y.
    if (cos_x > 1e-4) {
        // Both arguments carry the same positive factor cos(x), which cancels inside atan2.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // With z taken as 0, the first matrix column is cos(y), 0, -sin(y). At x = 90 only y - z
        // survives, so euler(90, 30, 10) reads back as about (90, 20, 0).
        ey = std::atan2(-m20, m00);
    }
    return {wrap_degrees(ex * kRadToDegD), wrap_degrees(ey * kRadToDegD), wrap_degrees(ez * kRadToDegD)};
}

Quaternion Quaternion::angle_axis(float deg, Vector3 axis) {
    const double len = length3(axis.x, axis.y, axis.z);
    if (!(len >= mathf::kEpsilon)) return identity();
    return to_q(axis_rotation(deg, axis.x / len, axis.y / len, axis.z / len));
}

Quaternion Quaternion::look_rotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    // Exact comparison is enough, because normalized() returns exactly zero() for a too short
    // input.
    if (f == Vector3::zero()) return identity();
    // up is normalised first so that the length of r is the sine of the angle to f, making the
    // next test independent of how long up was.
    const Vector3 r = Vector3::cross(up.normalized(), f);
    if (r.magnitude() < mathf::kEpsilon) return from_to_rotation(Vector3::forward(), f);
    const Vector3 rn = r.normalized();
    const Vector3 u = Vector3::cross(f, rn);

    // Columns of the rotation matrix are the rotated right, up and forward axes.
    const double m00 = rn.x, m01 = u.x, m02 = f.x;
    const double m10 = rn.y, m11 = u.y, m12 = f.y;
    const double m20 = rn.z, m21 = u.z, m22 = f.z;
    // For a rotation matrix the trace equals 4w^2 - 1, so a positive trace means w is large enough
    // to divide by.
    const double trace = m00 + m11 + m22;
    Qd q;
    // Pick the largest diagonal term so the divisor never gets near zero.
    if (trace > 0) {
        // s is 4w here and four times x, y or z in the branches below, so 0.25 * s restores that
        // component and the other three come from sums or differences of mirrored entries.
        const double s = std::sqrt(trace + 1.0) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // Looking along back with the default up lands here: the diagonal is -1, 1, -1, s is 4 and
        // q is (0, 1, 0, 0), a half turn about y.
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return to_q(unit(q));
}

Quaternion Quaternion::from_to_rotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    const double d = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    // Near opposite directions both the cross product and 1 + d below shrink to nothing, leaving
    // no usable axis, so this case is handled first.
    if (d < -1.0 + 1e-6) {
        // Opposite directions: any axis perpendicular to `from` works; avoid one parallel to it.
        Vector3 axis = Vector3::cross(a, Vector3::right());
        if (axis.magnitude() < 1e-3f) axis = Vector3::cross(a, Vector3::up());
        return angle_axis(180.0f, axis);
    }
    const double cx = double(a.y) * b.z - double(a.z) * b.y;
    const double cy = double(a.z) * b.x - double(a.x) * b.z;
    const double cz = double(a.x) * b.y - double(a.y) * b.x;
    // The cross product has length sin(angle) and w is 1 + cos(angle), whose ratio is the tangent
    // of half the angle. At 90 degrees both are 1 and unit() scales them to 0.7071.
    return to_q(unit({cx, cy, cz, 1.0 + d}));
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    return slerp_unclamped(a, b, mathf::clamp01(t));
}

Quaternion Quaternion::slerp_unclamped(Quaternion a, Quaternion b, float t) {
    const Qd qa = unit(to_qd(a));
    Qd qb = unit(to_qd(b));
    // For unit inputs this is the cosine of half the rotation angle between them.
    double c = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    if (c < 0) {  // q and -q are the same rotation; flip to go the short way
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        c = -c;
    }
    double ka = 1.0 - t;
    double kb = t;
    // The limit corresponds to rotations about 3.6 degrees apart.
    if (c < 0.9995) {  // close inputs make sin(omega) tiny; plain lerp is accurate there
        const double omega = std::acos(std::min(c, 1.0));
        const double s = std::sin(omega);
        ka = std::sin((1.0 - t) * omega) / s;
        kb = std::sin(t * omega) / s;
    }
    // The plain lerp weights cut across the arc and give a slightly short result, so rescaling is
    // required.
    return to_q(
        unit({qa.x * ka + qb.x * kb, qa.y * ka + qb.y * kb, qa.z * ka + qb.z * kb, qa.w * ka + qb.w * kb}));
}

Quaternion Quaternion::rotate_towards(Quaternion from, Quaternion to, float max_deg) {
    if (!(max_deg > 0.0f)) return from;
    const float total = angle(from, to);
    // Returns to as given, without normalising. It also ensures total is positive in the division
    // below: 90 degrees apart with max_deg 30 gives t = 1/3.
    if (total <= max_deg) return to;
    return slerp_unclamped(from, to, max_deg / total);
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    const Qd qa = unit(to_qd(a));
    const Qd qb = unit(to_qd(b));
    // Relative rotation conj(a) * b; its w is the dot product, its vector part carries the sine.
    const Qd r = mul({-qa.x, -qa.y, -qa.z, qa.w}, qb);
    // fabs treats q and -q as the same rotation and keeps the result within 180 degrees.
    return float(2.0 * std::atan2(length3(r.x, r.y, r.z), std::fabs(r.w)) * kRadToDegD);
}

float Quaternion::dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quaternion Quaternion::inverse() const {
    const double n2 = double(x) * x + double(y) * y + double(z) * z + double(w) * w;
    if (!(n2 > 0.0) || !std::isfinite(n2)) return identity();
    // Dividing by the squared norm also inverts non-unit input: (0, 0, 0, 2) gives w = 2 / 4 =
    // 0.5.
    return {float(-x / n2), float(-y / n2), float(-z / n2), float(w / n2)};
}

Quaternion Quaternion::normalized() const {
    return to_q(unit(to_qd(*this)));
}

// Lengths multiply, so rounding drift builds up over long chains until normalized() is applied.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v + w*t + q x t with t = 2 (q x v): the expanded form of q v q^-1 for a unit q.
    const Vector3 qv{x, y, z};
    // For 90 degrees about y applied to forward, t is (1.414, 0, 0). Then t * w adds (1, 0, 0),
    // the last cross product adds (0, 0, -1), and the sum is right.
    const Vector3 t = Vector3::cross(qv, v) * 2.0f;
    return v + t * w + Vector3::cross(qv, t);
}

// Numbers follow the stream's own precision, so at the default six digits two unequal vectors can
// print alike.
std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << '(' << v.x << ", " << v.y << ')';
}

std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace engine
