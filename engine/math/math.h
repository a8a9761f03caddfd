// Scalar helpers, vectors and rotations for the whole game.
//
// Coordinates are left-handed with y up: x right, y up, z forward. Angles in the public API are degrees
// unless a name says otherwise. Every type here is a plain value (no heap, no globals, no threads), so any
// module may copy them freely. Nothing here may log, throw on bad numbers (only the checked Vector3 index
// throws) or depend on another engine module. Degenerate inputs to anything that normalises (zero or
// non-finite vectors and quaternions) fall back to the documented safe value instead of producing NaN.
#pragma once

#include <cmath>

#include <iosfwd>

namespace engine {

namespace mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;  // multiply degrees by this to get radians
inline constexpr float kRad2Deg = 180.0f / kPi;  // multiply radians by this to get degrees
inline constexpr float kEpsilon = 1e-5f;         // length/size below which a vector counts as zero

// a + (b - a) * t with t clamped to [0, 1].
float lerp(float a, float b, float t);
// a + (b - a) * t for any t (extrapolates outside [0, 1]).
float lerp_unclamped(float a, float b, float t);
// Where v lies between a and b, clamped to [0, 1]; a == b gives 0.
float inverse_lerp(float a, float b, float v);
// v < lo gives lo, else v > hi gives hi, else v (so lo wins when lo > hi).
float clamp(float v, float lo, float hi);
// Same rule as the float version.
int clamp(int v, int lo, int hi);
// Same rule as the float version; exists so all-double calls do not silently pick the int overload.
double clamp(double v, double lo, double hi);
// v clamped to [0, 1].
float clamp01(float v);
// current moved towards target by at most max_delta, never past it (negative max_delta moves away).
float move_towards(float current, float target, float max_delta);
// t wrapped into [0, length] (like fmod, but never negative); length <= 0 gives 0.
float repeat(float t, float length);
// Shortest signed difference b - a in degrees, in (-180, 180].
float delta_angle(float a, float b);
// Interpolates angles in degrees along the shortest way; t clamped to [0, 1]; the result is not wrapped.
float lerp_angle(float a, float b, float t);
// Hermite ease between from and to; t clamped to [0, 1].
float smooth_step(float from, float to, float t);
// 1 for v >= 0 (including +0 and -0), else -1 (NaN gives -1).
float sign(float v);
// True when a and b differ by at most kEpsilon, or by at most a millionth of the larger magnitude.
bool approximately(float a, float b);
// Nearest whole number, halves away from zero: 2.5 -> 3, -2.5 -> -3.
double round_half_away(double v);

}  // namespace mathf

// 2-D vector; a plain aggregate, so Vector2{1, 2} works.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Division by zero follows IEEE (inf/NaN components).
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    // Exact componentwise comparison; use approximately() per component for tolerance.
    constexpr bool operator==(const Vector2&) const = default;

    // Euclidean length (computed in double, so huge components do not overflow).
    float magnitude() const;
    // Squared length; may overflow to inf for huge components.
    float sqr_magnitude() const;
    // Unit vector in the same direction; shorter than kEpsilon gives zero.
    Vector2 normalized() const;

    static float dot(Vector2 a, Vector2 b);
    // Euclidean distance between two points.
    static float distance(Vector2 a, Vector2 b);
    // Componentwise lerp with t clamped to [0, 1].
    static Vector2 lerp(Vector2 a, Vector2 b, float t);
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};

// 3-D vector; a plain aggregate, so Vector3{1, 2, 3} works.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Division by zero follows IEEE (inf/NaN components).
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    // Exact componentwise comparison; use approximately() per component for tolerance.
    constexpr bool operator==(const Vector3&) const = default;
    // Component 0 = x, 1 = y, 2 = z; any other index throws std::out_of_range.
    float& operator[](int i);
    float operator[](int i) const;

    // Euclidean length (computed in double, so huge components do not overflow).
    float magnitude() const;
    // Squared length; may overflow to inf for huge components.
    float sqr_magnitude() const;
    // Unit vector in the same direction; shorter than kEpsilon gives zero.
    Vector3 normalized() const;

    static float dot(Vector3 a, Vector3 b);
    // Standard cross product; in this left-handed frame cross(right, up) == forward.
    static Vector3 cross(Vector3 a, Vector3 b);
    // Euclidean distance between two points.
    static float distance(Vector3 a, Vector3 b);
    // Componentwise lerp with t clamped to [0, 1].
    static Vector3 lerp(Vector3 a, Vector3 b, float t);
    // Componentwise lerp for any t.
    static Vector3 lerp_unclamped(Vector3 a, Vector3 b, float t);
    // Componentwise product.
    static Vector3 scale(Vector3 a, Vector3 b);
    // v minus its component along normal (any length); a normal shorter than kEpsilon returns v unchanged.
    static Vector3 project_on_plane(Vector3 v, Vector3 normal);
    // Unsigned angle between two directions in degrees, 0..180; 0 if either is zero.
    static float angle(Vector3 from, Vector3 to);
    // current moved towards target by at most max_delta (world units), never past it.
    static Vector3 move_towards(Vector3 current, Vector3 target, float max_delta);
    // v shortened to max_length if longer; max_length <= 0 gives zero.
    static Vector3 clamp_magnitude(Vector3 v, float max_length);

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

// Rotation as a unit quaternion (x, y, z vector part, w scalar part). Functions that build one always
// return unit length; operators assume unit input and do not renormalise.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Rotation about z first, then x, then y (q = qy * qx * qz), angles in degrees. Positive angles turn
    // forward towards right about y, forward towards down about x, right towards up about z.
    static Quaternion euler(float x_deg, float y_deg, float z_deg);
    static Quaternion euler(Vector3 deg);
    // Inverse of euler(): degrees, each component in [0, 360). At x = +-90 (gimbal lock) z is 0.
    Vector3 euler_angles() const;
    // Rotation of deg degrees about axis (any length); an axis shorter than kEpsilon gives identity.
    static Quaternion angle_axis(float deg, Vector3 axis);
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible. Zero forward gives
    // identity; forward parallel to up (or zero up) gives the shortest turn from world forward instead.
    static Quaternion look_rotation(Vector3 forward, Vector3 up = Vector3::up());
    // Shortest rotation turning direction from onto direction to; a zero input gives identity.
    static Quaternion from_to_rotation(Vector3 from, Vector3 to);
    // Spherical interpolation along the shortest way; t clamped to [0, 1]; unit result.
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    // Same as slerp for any t (extrapolates past a and b).
    static Quaternion slerp_unclamped(Quaternion a, Quaternion b, float t);
    // from turned towards to by at most max_deg degrees, never past to; max_deg <= 0 gives from.
    static Quaternion rotate_towards(Quaternion from, Quaternion to, float max_deg);
    // Angle of the rotation between a and b in degrees, 0..180.
    static float angle(Quaternion a, Quaternion b);
    // Four-component dot product.
    static float dot(Quaternion a, Quaternion b);
    // Inverse rotation (conjugate over squared norm); a zero quaternion gives identity.
    Quaternion inverse() const;
    // Unit-length copy; shorter than kEpsilon gives identity.
    Quaternion normalized() const;
    // Composition: (a * b) applies b first, then a.
    Quaternion operator*(Quaternion o) const;
    // v rotated by this rotation.
    Vector3 operator*(Vector3 v) const;
    // Exact componentwise comparison (q and -q are the same rotation but compare unequal).
    bool operator==(const Quaternion&) const = default;
};

// True when no component is NaN or infinite.
inline bool finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// "(x, y)" / "(x, y, z)" / "(x, y, z, w)" for logs and test failure messages.
std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, Quaternion q);

}  // namespace engine
