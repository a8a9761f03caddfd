/*
 * Builds the matrices that carry a point from model to world to view to clip space, and applies
 * them. Vectors are columns, so products read right to left: projection * view * model applies the
 * model matrix first. The builders rely on a new Mat4 being all zeros and set only the entries
 * that differ.
 */
#include "app/view/mat4.h"

#include <cmath>

namespace app::view {

using engine::Quaternion;
using engine::Vector3;

Mat4 Mat4::identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.at(i, i) = 1;
    return r;
}

Mat4 Mat4::trs(Vector3 position, Quaternion rotation, Vector3 scale) {
    // Each column is where a scaled local axis lands in the world. Scaling before the rotation
    // keeps the stretch along the object's own axes.
    const Vector3 x = rotation * Vector3{scale.x, 0, 0};
    const Vector3 y = rotation * Vector3{0, scale.y, 0};
    const Vector3 z = rotation * Vector3{0, 0, scale.z};
    Mat4 r;
    r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
    r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
    r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
    r.at(0, 3) = position.x, r.at(1, 3) = position.y, r.at(2, 3) = position.z;
    r.at(3, 3) = 1;
    return r;
}

Mat4 Mat4::view(Vector3 position, Quaternion rotation) {
    // The inverse of the eye's pose: transpose of its rotation, then the translation undone.
    const Vector3 right = rotation * Vector3::right();
    // Using the transpose as the inverse holds only for a pure rotation, so the eye's pose carries
    // no scale.
    const Vector3 up = rotation * Vector3::up();
    const Vector3 forward = rotation * Vector3::forward();
    Mat4 r;
    const Vector3 rows[3] = {right, up, forward};
    for (int i = 0; i < 3; ++i) {
        r.at(i, 0) = rows[i].x, r.at(i, 1) = rows[i].y, r.at(i, 2) = rows[i].z;
        // For an unturned eye at z = -10 this gives +10 in the forward row, so the world origin
        // lies 10 units ahead.
        r.at(i, 3) = -Vector3::dot(rows[i], position);
    }
    r.at(3, 3) = 1;
    return r;
}

Mat4 Mat4::perspective(float fov_degrees, float aspect, float near_clip, float far_clip) {
    // A field of view of 90 degrees gives f = 1: the top edge of the view is then as high as it is
    // far away.
    const float f = 1.0f / std::tan(fov_degrees * 0.5f * engine::mathf::kDeg2Rad);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // Camera looks along +z: w = z, and depth runs from -1 at near to +1 at far.
    r.at(2, 2) = (far_clip + near_clip) / (far_clip - near_clip);
    // With near 1 and far 3 the two depth terms are 2 and -3. At z = 1 that gives -1 / 1 = -1, at
    // z = 3 it gives 3 / 3 = 1. The clip distances must differ, or this divides by zero.
    r.at(2, 3) = -2.0f * far_clip * near_clip / (far_clip - near_clip);
    r.at(3, 2) = 1;
    return r;
}

Mat4 Mat4::orthographic(float half_width, float half_height, float near_clip, float far_clip) {
    Mat4 r;
    r.at(0, 0) = 1.0f / half_width;
    r.at(1, 1) = 1.0f / half_height;
    r.at(2, 2) = 2.0f / (far_clip - near_clip);
    // With near 0 and far 10, depth is 0.2 * z - 1, running from -1 to 1. w stays 1, so size does
    // not shrink with distance.
    r.at(2, 3) = -(far_clip + near_clip) / (far_clip - near_clip);
    r.at(3, 3) = 1;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vector3 Mat4::project(Vector3 p, float* w_out) const {
    float v[4];
    for (int row = 0; row < 4; ++row)
        v[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
    if (w_out) *w_out = v[3];
    // A w of zero leaves the point undivided. A negative w, which the perspective matrix gives for
    // points behind the camera, still divides, so a caller who cares must check `w_out`.
    const float w = v[3] != 0 ? v[3] : 1;
    return {v[0] / w, v[1] / w, v[2] / w};
}

// Leaves out the translation column, but any scale in the matrix still changes the length.
Vector3 Mat4::direction(Vector3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

}  // namespace app::view
