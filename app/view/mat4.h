// A 4x4 float matrix for the window's drawing: column-major, as OpenGL takes it.
//
// World space is the engine's: x right, y up, z forward (left-handed). View space keeps that, with the
// camera looking along +z; the projections below map it to OpenGL's clip space (depth -1 at the near
// plane, +1 at the far one), so nothing is mirrored on screen.
#pragma once

#include <array>

#include "engine/math/math.h"

namespace app::view {

struct Mat4 {
    std::array<float, 16> m{};  // column-major: m[column * 4 + row]

    static Mat4 identity();
    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Mat4 trs(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale);
    // World to view space of an eye at `position` turned by `rotation` (its forward is +z in view space).
    static Mat4 view(engine::Vector3 position, engine::Quaternion rotation);
    // Perspective of a vertical field of view (degrees), width / height, and clip distances (> 0).
    static Mat4 perspective(float fov_degrees, float aspect, float near_clip, float far_clip);
    // Orthographic box: view x in -half_width..half_width, y in -half_height..half_height, z near..far.
    static Mat4 orthographic(float half_width, float half_height, float near_clip, float far_clip);

    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    Mat4 operator*(const Mat4& o) const;
    // The point (x, y, z, 1) transformed; returns x, y, z after the divide by w (w kept in `w_out`).
    engine::Vector3 project(engine::Vector3 p, float* w_out = nullptr) const;
    // A direction (w = 0) transformed, not normalised.
    engine::Vector3 direction(engine::Vector3 d) const;
};

}  // namespace app::view
