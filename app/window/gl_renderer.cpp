/*
 * Draws one frame with OpenGL: the world's shapes and meshes, then particles, then the 2D
 * interface. create() must succeed with a current OpenGL context before draw() runs, since it
 * loads the font, links three shader programs and uploads the unit solids. Each draw() clears the
 * screen, sends the visible world items, and then turns interface commands into quads that are
 * batched by texture and clip; a minimap command draws the world again inside its own rectangle.
 * Meshes and laid-out texts are uploaded on first use, stamped with the frame number, and dropped
 * at the end of a later frame once unused. The passes share OpenGL state such as depth mask,
 * scissor and blending, so each one puts back what the next relies on.
 */
#include "app/window/gl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/engine.h"
#include "kits/minimap/minimap.h"

namespace app::window {

using engine::Color;
using engine::UiBox;
using engine::Vector2;
using engine::Vector3;
using view::Mat4;
using view::Primitive;
using view::UiCommand;

namespace {

// --- Shaders -----------------------------------------------------------------------------------------------

const char* kWorldVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_view_projection;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
out vec3 v_world;
out vec3 v_normal;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
    gl_Position = u_view_projection * world;
}
)";

// Fog starts at 35% of u_fog_far and is complete at u_fog_far, squared so that it comes in slowly:
// with a far of 1000, a point 675 away gives (675 - 350) / 650 = 0.5, so a quarter of the fog
// colour. The sky term runs from 0.5 for a normal pointing down to 1 for one pointing up and
// scales only the ambient share. u_glow at 1 replaces the lit colour with the plain one, but fog
// still covers it.
const char* kWorldFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
uniform vec4 u_color;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform float u_ambient;
uniform float u_glow;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_far;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 to_eye = u_eye - v_world;
    // Two-sided: the side facing the eye is lit.
    if (dot(n, to_eye) < 0.0) n = -n;
    float sun = max(dot(n, -u_light_direction), 0.0);
    // Sky above, ground below: a little shape even in the shade.
    float sky = 0.75 + 0.25 * n.y;
    vec3 lit = mix(u_color.rgb * (u_ambient * sky + (1.0 - u_ambient) * sun * u_light_color), u_color.rgb,
                   u_glow);
    float fog = clamp((length(to_eye) - 0.35 * u_fog_far) / (0.65 * u_fog_far), 0.0, 1.0);
    o_color = vec4(mix(lit, u_fog_color, fog * fog), u_color.a);
}
)";

// Positions arrive already turned towards the camera and in world space, because draw_particles
// builds the corners on the CPU; there is no model matrix here.
const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
out vec2 v_corner;
out vec4 v_color;
void main() {
    v_corner = a_corner;
    v_color = a_color;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// v_corner runs from -1 to 1 across the quad, so the quad's corners lie outside the unit circle
// and are discarded. Alpha falls with the squared distance: halfway out, at r = 0.5, 75% of it is
// left.
const char* kBillboardFragment = R"(#version 330 core
in vec2 v_corner;
in vec4 v_color;
out vec4 o_color;
void main() {
    float r = length(v_corner);
    if (r > 1.0) discard;
    o_color = vec4(v_color.rgb, v_color.a * (1.0 - r * r));
}
)";

// Maps pixels to clip space without turning y over, so interface coordinates have their origin at
// the bottom left: on a screen 800 wide, x = 400 lands at 0. The attribute locations must match
// the order of UiVertex's fields.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec2 a_shape;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec3 a_uv_mode;
uniform vec2 u_screen;
out vec2 v_local;
out vec2 v_half;
out vec2 v_shape;
out vec4 v_color;
out vec3 v_uv_mode;
void main() {
    v_local = a_local;
    v_half = a_half;
    v_shape = a_shape;
    v_color = a_color;
    v_uv_mode = a_uv_mode;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// For a block with half size (50, 20) and radius 5, the point (50, 0) gives q = (5, -15) and d = 5
// - 5 = 0, so the edge itself has half alpha. The radial angle swaps the usual atan arguments to
// put zero at the top: a point straight to the right gives a turn of 0.25 and one to the left
// 0.75. A negative v_shape.y turns the radial fill off.
const char* kUiFragment = R"(#version 330 core
in vec2 v_local;
in vec2 v_half;
in vec2 v_shape;
in vec4 v_color;
in vec3 v_uv_mode;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 c = v_color;
    if (v_uv_mode.z > 0.5) {
        c *= texture(u_texture, v_uv_mode.xy);
    } else {
        // Rounded block: signed distance to its edge, one pixel of smoothing.
        float radius = v_shape.x;
        vec2 q = abs(v_local) - v_half + vec2(radius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
        if (v_shape.y >= 0.0) {
            // Radial fill: clockwise from the top.
            float turn = atan(v_local.x, v_local.y) / 6.28318530718;
            if (turn < 0.0) turn += 1.0;
            if (turn > v_shape.y) discard;
        }
    }
    o_color = c;
}
)";

// Returns 0 on failure with the driver's log, cut to the buffer, in `error`; on success `error` is
// left as it was.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two sources, or returns 0 with `error` set. Whatever was created before
// the failing step is deleted on the way out, so the caller has nothing to clean up.
GLuint link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: OpenGL frees it together with the program, so the
    // program is now the one handle to keep.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// --- Solids ------------------------------------------------------------------------------------------------

struct Vertex {
    // Interleaved as upload() declares it to OpenGL: three floats of position, then three of
    // normal. A change here needs the same change in the attribute pointers there.
    float px, py, pz, nx, ny, nz;
};

// A mesh's buffers on the GPU, used both for the unit solids and for engine meshes. There is no
// destructor, so the owner must call release() while the OpenGL context is current, before the
// object is dropped.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    // Filled for engine meshes only. Sub-meshes of 6 and 3 indices give (0, 6) and (6, 3). The
    // solids leave it empty and draw index_count indices from the start.
    std::vector<std::pair<GLsizei, GLsizei>> parts;  // (first index, count) per sub-mesh
    // For engine meshes these are the sizes at the last upload, which mesh_for compares with the
    // current ones.
    std::size_t vertex_count = 0, index_count = 0;
    // Weak, so the cache does not keep a mesh alive after the game lets it go.
    std::weak_ptr<engine::Mesh> source;
    // The frame in which it was last requested; forget_old_texts reads it to decide what to drop.
    uint64_t used = 0;
    // Zeroing the names makes a second call harmless and lets upload() create new buffers
    // afterwards.
    void release() {
        if (ebo) glDeleteBuffers(1, &ebo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        vao = vbo = ebo = 0;
    }
};

// Creates the buffers on the first call and refills the same ones later, so a mesh that changes
// keeps its names. It does not set the counts or parts; the callers do that.
void upload(GpuMesh& m, const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this index buffer binding, so the vertex array has to be bound
    // first and unbound before the index buffer ever is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call captures the buffer bound to GL_ARRAY_BUFFER at this moment, which is why
    // vbo is bound above. Locations 0 and 1 are those in kWorldVertex.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

// Adds four vertices with a shared flat normal and two triangles, a-b-c and a-c-d. The corners
// must go round the quad in order, or the two triangles would overlap instead of filling it.
void push_quad(std::vector<Vertex>& v, std::vector<uint32_t>& idx, Vector3 a, Vector3 b, Vector3 c, Vector3 d,
               Vector3 n) {
    // Indices count from the vertices already in the list, so several quads can be appended to one
    // mesh.
    const auto base = static_cast<uint32_t>(v.size());
    for (Vector3 p : {a, b, c, d}) v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
}

// Makes six separate quads, 24 vertices in all, because a corner shared between faces could not
// hold three flat normals. Both signs of an axis use the same corner order, so opposite faces are
// wound in opposite directions; that works because draw() turns face culling off.
void make_box(std::vector<Vertex>& v, std::vector<uint32_t>& idx) {
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            auto at = [&](float u, float w) {
                Vector3 p;
                // Indexes the vector by axis number, which relies on x, y and z lying next to each
                // other as floats. With axis = 1 the fixed coordinate is y, u goes to z and w to
                // x.
                float* c = &p.x;
                c[axis] = sign * h;
                c[(axis + 1) % 3] = u;
                c[(axis + 2) % 3] = w;
                return p;
            };
            // Only one component is set below, so this needs a default Vector3 to be zero.
            Vector3 n;
            (&n.x)[axis] = sign;
            push_quad(v, idx, at(-h, -h), at(h, -h), at(h, h), at(-h, h), n);
        }
}

// A single quad at y = 0 with its normal up. It has no thickness and is visible from below too,
// since the fragment shader turns the normal towards the eye.
void make_plane(std::vector<Vertex>& v, std::vector<uint32_t>& idx) {
    push_quad(v, idx, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
}

// A grid of 13 rows by 21 columns, 273 vertices and 1440 indices. The last column repeats the
// first one's positions, so the index arithmetic needs no wrap-around, and each pole is a whole
// row of coinciding points whose neighbouring triangles partly collapse.
void make_sphere(std::vector<Vertex>& v, std::vector<uint32_t>& idx) {
    const int rings = 12, segments = 20;
    for (int r = 0; r <= rings; ++r) {
        const float phi = engine::mathf::kPi * static_cast<float>(r) / rings;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * engine::mathf::kPi * static_cast<float>(s) / segments;
            // The unit direction doubles as the normal; half of it is the position, which gives
            // the diameter of 1. Row 0 is the top pole, as phi = 0 gives (0, 1, 0).
            const Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            v.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // `a` is the vertex at row r, column s, and `b` the one just below it in the next row:
            // r = 1, s = 2 gives a = 23 and b = 44.
            const auto a = static_cast<uint32_t>(r * (segments + 1) + s);
            const auto b = a + static_cast<uint32_t>(segments + 1);
            for (uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) idx.push_back(i);
        }
}

// Each of the 20 slices adds 4 side vertices and 6 cap vertices. The caps have vertices of their
// own because their normals point along y while the side's point outwards, which keeps the rim a
// hard edge.
void make_cylinder(std::vector<Vertex>& v, std::vector<uint32_t>& idx) {
    const int segments = 20;
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * engine::mathf::kPi * static_cast<float>(s) / segments;
        const float t1 = 2 * engine::mathf::kPi * static_cast<float>(s + 1) / segments;
        const Vector3 a{0.5f * std::cos(t0), 0, 0.5f * std::sin(t0)},
            b{0.5f * std::cos(t1), 0, 0.5f * std::sin(t1)};
        // Side, with smooth normals at both edges.
        const auto base = static_cast<uint32_t>(v.size());
        // x and z lie on a circle of radius 0.5, so doubling them gives a normal of length 1.
        // Neighbouring slices compute the same normal at their common edge, which is what makes
        // the side look round.
        for (auto [p, y] : {std::pair{a, -0.5f}, std::pair{b, -0.5f}, std::pair{b, 0.5f}, std::pair{a, 0.5f}})
            v.push_back({p.x, y, p.z, p.x * 2, 0, p.z * 2});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
        // Caps.
        for (float y : {-0.5f, 0.5f}) {
            const auto c = static_cast<uint32_t>(v.size());
            // The cap's centre point, followed by this slice's two rim points; y * 2 turns a
            // height of -0.5 or 0.5 into a normal of -1 or 1.
            v.push_back({0, y, 0, 0, y * 2, 0});
            v.push_back({a.x, y, a.z, 0, y * 2, 0});
            v.push_back({b.x, y, b.z, 0, y * 2, 0});
            for (uint32_t i : {0u, 1u, 2u}) idx.push_back(c + i);
        }
    }
}

// Inverse transpose of the upper 3x3, for normals under non-uniform scale.
std::array<float, 9> normal_matrix(const Mat4& m) {
    // Row by row: a, b, c is the top row. Scaling by (2, 1, 1) gives a determinant of 2 and the
    // result diag(0.5, 1, 1), which tilts a slanted normal away from the stretched axis as the
    // surface itself does. The lengths are not kept, so the fragment shader normalizes.
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    const float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Column-major inverse-transpose: cofactors.
    return {(e * i - f * h) * k,  -(b * i - c * h) * k, (b * f - c * e) * k,
            -(d * i - f * g) * k, (a * i - c * g) * k,  -(a * f - c * d) * k,
            (d * h - e * g) * k,  -(a * h - b * g) * k, (a * e - b * d) * k};
}

// The six planes of a view-projection (each a, b, c, d with a*x + b*y + c*z + d >= 0 inside).
struct Frustum {
    // Ordered in pairs per clip axis: x, y, z, with the plane for the lower bound before the one
    // for the upper.
    float plane[6][4];
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Written with
    // matrix rows, x >= -w becomes (row 3 + row 0) dot point >= 0, and x <= w uses the difference
    // instead.
    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = plane[i * 2 + sign];
                for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + (sign ? -vp.at(i, c) : vp.at(i, c));
                // Dividing by the normal's length turns the plane's value into a distance in world
                // units; without it sees() could not compare the value with a radius.
                const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (n > 0)
                    for (int c = 0; c < 4; ++c) p[c] /= n;
            }
    }
    // Rejects a sphere only when it lies wholly behind one plane. Near a corner of the view, a
    // sphere that is outside may still pass, which costs a draw but loses nothing on screen.
    bool sees(Vector3 centre, float radius) const {
        for (const auto& p : plane)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }
};

// A sphere around an item: the model's centre and the longest reach of its scaled unit solid or mesh.
void bounding_sphere(const view::WorldItem& item, Vector3& centre, float& radius) {
    // The first three columns of the model are the world-space images of the unit axes, scale
    // included, and the fourth is the translation.
    const Mat4& m = item.model;
    auto column = [&](int c) { return Vector3{m.at(0, c), m.at(1, c), m.at(2, c)}; };
    const Vector3 x = column(0), y = column(1), z = column(2);
    if (item.primitive == Primitive::Mesh && item.mesh) {
        const engine::Bounds b = item.mesh->bounds();
        centre = m.project(b.center);
        const Vector3 e = b.extents();
        // Any corner of the bounds is a sum of these three vectors with signs, so the sum of their
        // lengths can't be less than its distance from the centre. This may be larger than needed,
        // but it does not cut off a visible mesh.
        radius = (x * e.x).magnitude() + (y * e.y).magnitude() + (z * e.z).magnitude();
        return;
    }
    centre = column(3);
    // Half the diagonal of the scaled unit box, which also encloses the sphere, the cylinder and
    // the plane. A scale of (2, 1, 2) gives 0.5 * sqrt(4 + 1 + 4) = 1.5.
    radius = 0.5f * std::sqrt(x.sqr_magnitude() + y.sqr_magnitude() + z.sqr_magnitude());
}

// --- UI batch ----------------------------------------------------------------------------------------------

struct UiVertex {
    // All fields are floats with no gaps, 15 in total. create() derives the attribute offsets from
    // that, so a field added or moved here must be matched there and in kUiVertex.
    float x, y;    // screen pixels
    float lx, ly;  // position relative to the block's centre
    float hx, hy;  // half size
    // Corner radius in pixels, and the filled share of a turn from 0 to 1, where a negative value
    // means no radial fill.
    float radius, radial;
    float r, g, b, a;
    float u, v, mode;  // mode 1: textured
};

// A rendered text with its size in pixels. It is copied by value into the cache and does not free
// its texture; the cache's clean-up and ~Impl do.
struct TextTexture {
    GLuint texture = 0;
    int width = 0, height = 0;
    uint64_t used = 0;
};

}  // namespace

struct GlRenderer::Impl {
    GLuint world_program = 0, billboard_program = 0, ui_program = 0;
    // Indexed by the numeric value of Primitive, so the enum's first four entries, this array and
    // the makers in create() must keep the same order.
    GpuMesh solids[4];  // Box, Sphere, Cylinder, Plane
    // Keyed by address for a quick lookup. An address can be used again after a mesh is freed, so
    // mesh_for also checks the entry's weak pointer.
    std::unordered_map<const engine::Mesh*, GpuMesh> meshes;
    GLuint billboard_vao = 0, billboard_vbo = 0;
    GLuint ui_vao = 0, ui_vbo = 0;
    // One opaque white pixel, bound when a batch has no texture of its own.
    GLuint white_texture = 0;
    // Scratch vertex lists, cleared after or before use but never shrunk here, so they settle at
    // the size of the busiest frame.
    std::vector<float> billboard_data;
    std::vector<UiVertex> ui_data;
    // Texture and clip that apply to everything now in ui_data; 0 stands for no texture. Change
    // them only through batch(), or with ui_data empty, otherwise quads already queued would be
    // drawn with the wrong ones.
    GLuint ui_batch_texture = 0;
    std::optional<UiBox> ui_batch_clip;
    int width = 1, height = 1;
    // Counts draw() calls and serves as the clock for both caches.
    uint64_t frame = 0;

    std::string font_path;
    // One open font per pixel size, closed only in the destructor.
    std::map<int, TTF_Font*> fonts;
    std::unordered_map<std::string, TextTexture> texts;

    // World uniforms.
    GLint w_vp = -1, w_model = -1, w_normal = -1, w_color = -1, w_light = -1, w_light_color = -1,
          w_ambient = -1, w_glow = -1, w_eye = -1, w_fog = -1, w_fog_far = -1;
    GLint b_vp = -1;
    GLint u_screen = -1, u_texture = -1;

    // Also runs when create() gives up halfway, hence the checks for names that are still 0. The
    // OpenGL context must still be current and the font library still running.
    ~Impl() {
        for (auto& [size, font] : fonts) TTF_CloseFont(font);
        for (auto& [key, t] : texts) glDeleteTextures(1, &t.texture);
        for (auto& [key, m] : meshes) m.release();
        for (auto& s : solids) s.release();
        if (white_texture) glDeleteTextures(1, &white_texture);
        if (billboard_vbo) glDeleteBuffers(1, &billboard_vbo);
        if (billboard_vao) glDeleteVertexArrays(1, &billboard_vao);
        if (ui_vbo) glDeleteBuffers(1, &ui_vbo);
        if (ui_vao) glDeleteVertexArrays(1, &ui_vao);
        for (GLuint p : {world_program, billboard_program, ui_program})
            if (p) glDeleteProgram(p);
    }

    // --- World -------------------------------------------------------------------------------------------
    GpuMesh* mesh_for(const view::WorldItem& item) {
        // Solids are uploaded once in create() and need no stamp, as they are not subject to
        // eviction.
        if (item.primitive != Primitive::Mesh) return &solids[static_cast<int>(item.primitive)];
        const engine::Mesh* key = item.mesh.get();
        if (!key) return nullptr;
        // Creates an empty entry on first sight; its weak pointer counts as expired, so the upload
        // below follows. References into an unordered_map survive later insertions, so the
        // returned pointer holds until the entry is erased.
        GpuMesh& m = meshes[key];
        const bool same_source = !m.source.expired() && m.source.lock() == item.mesh;
        std::size_t index_count = 0;
        for (int s = 0; s < key->sub_mesh_count(); ++s)
            index_count += static_cast<std::size_t>(key->triangles(s).size());
        const auto vertex_count = static_cast<std::size_t>(key->vertices.size());
        // Rebuilds when the address now belongs to another mesh or when either total has changed.
        // The test compares sizes, not contents.
        if (!same_source || m.vertex_count != vertex_count || m.index_count != index_count) {
            std::vector<Vertex> v;
            v.reserve(vertex_count);
            const bool has_normals = key->normals.size() == key->vertices.size();
            for (int i = 0; i < static_cast<int>(vertex_count); ++i) {
                const Vector3 p = key->vertices[i];
                // Normals are used only if there is one per vertex; otherwise each vertex gets a
                // normal pointing up, which avoids reading past the end of a shorter list.
                const Vector3 n = has_normals ? key->normals[i] : Vector3{0, 1, 0};
                v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
            }
            std::vector<uint32_t> idx;
            m.parts.clear();
            for (int s = 0; s < key->sub_mesh_count(); ++s) {
                const auto& tris = key->triangles(s);
                m.parts.emplace_back(static_cast<GLsizei>(idx.size()), static_cast<GLsizei>(tris.size()));
                // An index outside the vertex list is replaced by 0 rather than skipped, so the
                // counts just stored in parts and the comparison of totals on the next call still
                // agree.
                for (int i : tris)
                    idx.push_back(i >= 0 && static_cast<std::size_t>(i) < v.size() ? static_cast<uint32_t>(i)
                                                                                   : 0u);
            }
            upload(m, v, idx);
            m.source = item.mesh;
            m.vertex_count = vertex_count;
            m.index_count = index_count;
        }
        m.used = frame;
        return &m;
    }

    // Expects draw_world to have bound the world program and set the uniforms common to all items;
    // only those that differ per item are set here. An item without a mesh, with a sub-mesh number
    // out of range or with no indices draws nothing.
    void draw_item(const view::WorldItem& item, const Mat4& vp) {
        GpuMesh* m = mesh_for(item);
        if (!m || !m->vao) return;
        GLsizei first = 0, count = 0;
        if (item.primitive == Primitive::Mesh) {
            if (item.sub_mesh < 0 || static_cast<std::size_t>(item.sub_mesh) >= m->parts.size()) return;
            std::tie(first, count) = m->parts[static_cast<std::size_t>(item.sub_mesh)];
        } else {
            count = static_cast<GLsizei>(m->index_count);
        }
        if (count <= 0) return;
        (void)vp;
        glUniformMatrix4fv(w_model, 1, GL_FALSE, item.model.m.data());
        const auto nm = normal_matrix(item.model);
        glUniformMatrix3fv(w_normal, 1, GL_FALSE, nm.data());
        glUniform4f(w_color, item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform1f(w_glow, item.glows ? 1.0f : 0.0f);
        glBindVertexArray(m->vao);
        // The last argument is a byte offset into the bound index buffer, not an index: a sub-mesh
        // starting at index 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(uint32_t)));
    }

    // Shared by the main view and the minimaps, which is why the matrix, the eye and the fog
    // distance are parameters rather than read from `w`. On return, depth testing and blending are
    // still on, and the caller must change them if it needs otherwise.
    void draw_world(const view::WorldView& w, const Mat4& vp, Vector3 eye, float fog_far) {
        glUseProgram(world_program);
        glUniformMatrix4fv(w_vp, 1, GL_FALSE, vp.m.data());
        glUniform3f(w_light, w.light_direction.x, w.light_direction.y, w.light_direction.z);
        glUniform3f(w_light_color, w.light_color.r, w.light_color.g, w.light_color.b);
        glUniform1f(w_ambient, w.ambient);
        glUniform3f(w_eye, eye.x, eye.y, eye.z);
        glUniform3f(w_fog, w.background.r, w.background.g, w.background.b);
        glUniform1f(w_fog_far, fog_far);
        // Opaque items come first and write depth, so their order does not matter and they hide
        // what is behind them, including the transparent items drawn later.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // What lies outside the view is not sent at all: a software renderer shades every vertex it gets.
        const Frustum frustum(vp);
        auto visible = [&](const view::WorldItem& item) {
            Vector3 centre;
            float radius = 0;
            bounding_sphere(item, centre, radius);
            return frustum.sees(centre, radius);
        };
        for (const auto& item : w.opaque)
            if (visible(item)) draw_item(item, vp);
        // Transparent items are tested against depth but do not write it, so one can't hide
        // another; they blend in list order, which is why the list must be sorted far to near.
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const auto& item : w.transparent)
            if (visible(item)) draw_item(item, vp);
        // Writing has to be on again here: glClear obeys the depth mask, so a mask left off would
        // keep the old depth when a minimap or the next frame clears.
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    // Expands each particle to two triangles, six vertices of nine floats, in the main camera's
    // right and up directions. A size of 2 puts the corners 1 unit from the centre along each
    // axis. Runs after draw_world so that the depth test hides particles behind opaque items.
    void draw_particles(const view::WorldView& w, const std::vector<view::Billboard>& particles,
                        const Mat4& vp) {
        if (particles.empty()) return;
        billboard_data.clear();
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& p : particles) {
            const float half = p.size * 0.5f;
            for (const auto& c : corners) {
                const Vector3 at = p.position + w.eye_right * (c[0] * half) + w.eye_up * (c[1] * half);
                billboard_data.insert(billboard_data.end(), {at.x, at.y, at.z, c[0], c[1], p.color.r,
                                                             p.color.g, p.color.b, p.color.a});
            }
        }
        glUseProgram(billboard_program);
        glUniformMatrix4fv(b_vp, 1, GL_FALSE, vp.m.data());
        glBindVertexArray(billboard_vao);
        glBindBuffer(GL_ARRAY_BUFFER, billboard_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboard_data.size() * sizeof(float)),
                     billboard_data.data(), GL_STREAM_DRAW);
        glEnable(GL_DEPTH_TEST);
        // Particles leave no depth behind, so overlapping ones blend instead of cutting each
        // other's square out.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particles.size() * 6));
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    // --- Text --------------------------------------------------------------------------------------------
    TTF_Font* font(int px) {
        // Clamped before the lookup, so sizes beyond the limits share one entry.
        px = std::clamp(px, 4, 400);
        auto it = fonts.find(px);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(font_path.c_str(), px);
        // A failed open is stored as null as well, so the file is not tried again for that size;
        // callers must check the result.
        fonts[px] = f;
        return f;
    }

    // Renders `s` white at `px`, wrapped at `wrap` pixels (0: one line) with lines aligned by `align`.
    bool render_text(const std::string& s, int px, int wrap, int align, TextTexture& t) {
        TTF_Font* f = font(px);
        if (!f) return false;
        // White lets the vertex colour tint the glyphs in the shader, so one texture serves a text
        // in whatever colour it is drawn.
        const SDL_Color white{255, 255, 255, 255};
        // The alignment is a setting of the font object, which is shared by all texts of this
        // size, so it is set again before each wrapped rendering.
        if (wrap > 0)
            TTF_SetFontWrappedAlign(f, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* surface =
            wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white, static_cast<Uint32>(wrap))
                     : TTF_RenderUTF8_Blended(f, s.c_str(), white);
        if (!surface) return false;
        // On a little-endian machine this format's bytes lie in memory as R, G, B, A, the order
        // glTexImage2D is told to read below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return false;
        t.width = rgba->w;
        t.height = rgba->h;
        if (!t.texture) glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        // Rows of a surface may be padded, so OpenGL is given the real row length in pixels, four
        // bytes each. It is set back to 0 afterwards because the setting would apply to later
        // uploads too.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        SDL_FreeSurface(rgba);
        return true;
    }

    // The texture of a text laid out in a box: wrapped at the box's width where it has spaces, and made
    // smaller (down to half its size) where it would not fit, so a label never spills off its button.
    // Laid out once per text, size and box, then kept.
    const TextTexture* text_texture(const UiCommand& cmd, int align) {
        const int px = static_cast<int>(std::lround(std::clamp(cmd.font_px, 4.0f, 400.0f)));
        const int box_w = std::max(1, static_cast<int>(cmd.rect.width));
        const int box_h = std::max(1, static_cast<int>(cmd.rect.height));
        // Holds all that affects the layout, for example "24:120x30:1:Play". The colour is left
        // out, since it is applied when drawing. A text that changes its box size, as in an
        // animation, makes a new entry for each whole-pixel size.
        std::string key = std::to_string(px) + ":" + std::to_string(box_w) + "x" + std::to_string(box_h) +
                          ":" + std::to_string(align) + ":" + cmd.text;
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.used = frame;
            return &it->second;
        }
        const bool spaces =
            cmd.text.find(' ') != std::string::npos || cmd.text.find('\n') != std::string::npos;
        int size = px;
        int wrap = 0;
        // Measure, choose between wrapping and one line, shrink if needed, and measure again, at
        // most four times. The loop ends early when the text fits within 1% or the size has
        // reached half of px.
        for (int attempt = 0; attempt < 4; ++attempt) {
            TTF_Font* f = font(size);
            if (!f) return nullptr;
            int tw = 0, th = 0;
            TTF_SizeUTF8(f, cmd.text.c_str(), &tw, &th);
            const bool newline = cmd.text.find('\n') != std::string::npos;
            // A text too wide for its box wraps only if it has somewhere to break; a single long
            // word stays on one line and is shrunk instead.
            wrap = (tw > box_w + 1 || newline) && spaces ? box_w : 0;
            float fit = 1;
            if (wrap == 0) {
                // On one line, width is proportional to size: at 40 px a word 160 wide in a box of
                // 100 gets 0.625 and goes to 25 px.
                fit = std::min(1.0f, static_cast<float>(box_w) / static_cast<float>(std::max(1, tw)));
            } else {
                // Estimates the line count by rounding up: 250 pixels of text in a box of 100
                // takes (250 + 99) / 100 = 3 lines. A line break in the text adds one more. An
                // eighth of the box's height is allowed as overshoot.
                const int lines = std::max(1, (tw + box_w - 1) / box_w) + (newline ? 1 : 0);
                const int tall = lines * TTF_FontLineSkip(f);
                // The square root is used because a smaller font makes lines both lower and fewer.
                // Three lines of 30 in a box 60 high give sqrt(60 / 90) = 0.82, so 24 px becomes
                // 19 rather than 16.
                if (tall > box_h + box_h / 8)
                    fit = std::sqrt(static_cast<float>(box_h) / static_cast<float>(tall));
            }
            if (fit >= 0.99f || size <= px / 2) break;
            size = std::max(px / 2, static_cast<int>(static_cast<float>(size) * fit));
        }
        TextTexture t;
        // A failure is not cached, so the text is tried again the next time it is drawn.
        if (!render_text(cmd.text, std::max(4, size), wrap, align, t)) {
            if (t.texture) glDeleteTextures(1, &t.texture);
            return nullptr;
        }
        t.used = frame;
        // The address of a map element stays valid while others are added, so the caller may use
        // it until forget_old_texts runs at the end of the frame.
        return &texts.emplace(std::move(key), t).first->second;
    }

    // Also clears the mesh cache, despite its name. It must run after the last flush_ui of the
    // frame, because a queued batch may still refer to one of these textures. Stamps are never
    // ahead of `frame`, so the unsigned subtractions do not wrap.
    void forget_old_texts() {
        // Texts not drawn for a few seconds go (a ticking timer makes a new one every second).
        for (auto it = texts.begin(); it != texts.end();)
            if (frame - it->second.used > 180) {
                // The texture has to be deleted before the entry is erased, as the entry holds its
                // only name.
                glDeleteTextures(1, &it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        // Meshes go as soon as nobody else holds the source, or after 600 frames without use,
        // about ten seconds at 60 frames a second. One that returns later is simply uploaded
        // again.
        for (auto it = meshes.begin(); it != meshes.end();)
            if (it->second.source.expired() || frame - it->second.used > 600) {
                it->second.release();
                it = meshes.erase(it);
            } else {
                ++it;
            }
    }

    // --- UI ----------------------------------------------------------------------------------------------
    void flush_ui() {
        // With nothing queued, no OpenGL state is touched at all, so callers may flush freely.
        if (ui_data.empty()) return;
        glUseProgram(ui_program);
        glUniform2f(u_screen, static_cast<float>(width), static_cast<float>(height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, ui_batch_texture ? ui_batch_texture : white_texture);
        if (ui_batch_clip) {
            glEnable(GL_SCISSOR_TEST);
            const UiBox& c = *ui_batch_clip;
            // The origin is rounded down and the size up, to whole pixels; a negative size becomes
            // 0, which glScissor would otherwise reject.
            glScissor(static_cast<GLint>(std::floor(c.x)), static_cast<GLint>(std::floor(c.y)),
                      static_cast<GLsizei>(std::ceil(std::max(0.0f, c.width))),
                      static_cast<GLsizei>(std::ceil(std::max(0.0f, c.height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindVertexArray(ui_vao);
        glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_data.size() * sizeof(UiVertex)),
                     ui_data.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui_data.size()));
        glBindVertexArray(0);
        // Scissoring is switched off again because it would also limit a later glClear, including
        // the one that starts the next frame.
        glDisable(GL_SCISSOR_TEST);
        ui_data.clear();
    }

    // Call this before adding vertices. If the texture or clip differs from the queued ones, the
    // queue is drawn first, so commands still reach the screen in their original order.
    // Neighbouring plain rectangles and lines with the same clip share one draw call.
    void batch(GLuint texture, const std::optional<UiBox>& clip) {
        const bool same_clip =
            ui_batch_clip.has_value() == clip.has_value() && (!clip || *ui_batch_clip == *clip);
        if (texture != ui_batch_texture || !same_clip) {
            flush_ui();
            ui_batch_texture = texture;
            ui_batch_clip = clip;
        }
    }

    // A quad; corners in order bottom-left, bottom-right, top-right, top-left.
    void quad(const Vector2 (&corner)[4], UiBox local, float radius, float radial, Color c, float u0,
              float v0, float u1, float v1, bool textured) {
        // Only the size of `local` is used; its position is ignored. The local corner coordinates
        // are relative to the centre and unaffected by how the quad is turned on screen, so the
        // shader's edge smoothing also works for slanted lines.
        const float hx = local.width * 0.5f, hy = local.height * 0.5f;
        const Vector2 lc[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        // The bottom corners get v1 and the top ones v0, since the first row of an uploaded text
        // image is its top.
        const Vector2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        for (int i : {0, 1, 2, 0, 2, 3}) {
            const auto k = static_cast<std::size_t>(i);
            ui_data.push_back({corner[k].x, corner[k].y, lc[k].x, lc[k].y, hx, hy, radius, radial, c.r, c.g,
                               c.b, c.a, uv[k].x, uv[k].y, textured ? 1.0f : 0.0f});
        }
    }

    // The radius is limited to half the shorter side: asking for 50 on a block of 100 x 20 gives
    // 10, a pill shape. A larger value would break the shader's distance formula.
    void block(const UiBox& b, float radius, float radial, Color c) {
        const Vector2 corner[4] = {
            {b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};
        quad(corner, b, std::min(radius, std::min(b.width, b.height) * 0.5f), radial, c, 0, 0, 1, 1, false);
    }

    // A line is a block of size len x w turned along a to b, with no extension past its ends. From
    // (0, 0) to (10, 0) with width 2, n is (0, 1) and the corners run from (0, -1) to (10, 1).
    void line(Vector2 a, Vector2 b, float w, Color c) {
        const Vector2 d = b - a;
        const float len = d.magnitude();
        // Written as a negation so that a length that is not a number is rejected along with zero,
        // before the division below.
        if (!(len > 0)) return;
        const Vector2 n{-d.y / len * w * 0.5f, d.x / len * w * 0.5f};
        const Vector2 corner[4] = {a - n, b - n, b + n, a + n};
        quad(corner, {0, 0, len, w}, 0, -1, c, 0, 0, 1, 1, false);
    }

    void draw_text(const UiCommand& cmd) {
        using A = engine::TextAlign;
        // The nine alignments split into two numbers, 0 for left or bottom, 1 for the middle and 2
        // for right or top; y grows upwards, so top is the larger one.
        const A a = cmd.align;
        const int horizontal = (a == A::TopLeft || a == A::Left || a == A::BottomLeft)      ? 0
                               : (a == A::TopRight || a == A::Right || a == A::BottomRight) ? 2
                                                                                            : 1;
        const int vertical = (a == A::TopLeft || a == A::Top || a == A::TopRight)            ? 2
                             : (a == A::BottomLeft || a == A::Bottom || a == A::BottomRight) ? 0
                                                                                             : 1;
        const TextTexture* t = text_texture(cmd, horizontal);
        if (!t) return;
        const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
        const UiBox& r = cmd.rect;
        // With a box at x = 100, 200 wide, and a text 50 wide, centring gives 175. A text wider
        // than its box makes the difference negative and sticks out equally on both sides when
        // centred.
        const float x = horizontal == 0   ? r.x
                        : horizontal == 2 ? r.x + r.width - w
                                          : r.x + (r.width - w) * 0.5f;
        const float y = vertical == 0   ? r.y
                        : vertical == 2 ? r.y + r.height - h
                                        : r.y + (r.height - h) * 0.5f;
        // Whole pixels keep the glyphs sharp.
        const UiBox b{std::round(x), std::round(y), w, h};
        // Each text has a texture of its own, so a different text or clip starts a new batch.
        batch(t->texture, cmd.clip);
        const Vector2 corner[4] = {{b.x, b.y}, {b.x + w, b.y}, {b.x + w, b.y + h}, {b.x, b.y + h}};
        quad(corner, b, 0, -1, cmd.color, 0, 0, 1, 1, true);
    }

    // Draws the world at once rather than queuing it. A missing camera or a rectangle clipped away
    // entirely is skipped before anything is flushed or changed.
    void draw_minimap(const UiCommand& cmd, const view::WorldView& world) {
        const kits::minimap::MinimapCamera* camera = cmd.camera.get();
        UiBox r = cmd.rect;
        if (cmd.clip) r = UiBox::intersect(r, *cmd.clip);
        if (!camera || r.empty()) return;
        // Interface parts queued before this command belong underneath the map, so they have to
        // reach the screen first.
        flush_ui();
        const auto x = static_cast<GLint>(std::floor(cmd.rect.x)),
                   y = static_cast<GLint>(std::floor(cmd.rect.y));
        const auto w = static_cast<GLsizei>(std::ceil(cmd.rect.width)),
                   h = static_cast<GLsizei>(std::ceil(cmd.rect.height));
        // The viewport takes the whole rectangle and the scissor only its visible part, so a map
        // half scrolled out of a panel is cropped, not squeezed.
        glViewport(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                  static_cast<GLsizei>(std::ceil(r.width)), static_cast<GLsizei>(std::ceil(r.height)));
        // Depth from the main view would hide parts of the map, so it is cleared, but only inside
        // the scissor. The colour stays, and whatever was drawn beneath shows where the map has no
        // items.
        glClear(GL_DEPTH_BUFFER_BIT);
        const Mat4 vp =
            view::minimap_view_projection(*camera, cmd.rect.width / std::max(1.0f, cmd.rect.height));
        // With a fog distance of 1e6, fog would begin 350000 units away, far beyond the 1000
        // between this eye and the centre.
        const Vector3 centre = camera->view_center();
        // Seen from straight above: no fog, the eye far overhead so every face lights as from the sky.
        draw_world(world, vp, centre + Vector3{0, 1000, 0}, 1e6f);
        // draw_world leaves depth testing on, and the viewport still covers only the map; both
        // must be put back before the next interface batch.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glViewport(0, 0, width, height);
    }

    // Commands are painted in list order, later ones on top, with no depth test. The batch state
    // starts out empty each frame, so no texture name from an earlier frame, possibly deleted
    // since, is carried over.
    void draw_ui(const std::vector<UiCommand>& ui, const view::WorldView& world) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        ui_batch_texture = 0;
        ui_batch_clip.reset();
        for (const UiCommand& cmd : ui) {
            switch (cmd.kind) {
                case UiCommand::Kind::Rect:
                    batch(0, cmd.clip);
                    block(cmd.rect, cmd.radius, cmd.radial, cmd.color);
                    break;
                case UiCommand::Kind::Line:
                    batch(0, cmd.clip);
                    line(cmd.from, cmd.to, cmd.width, cmd.color);
                    break;
                case UiCommand::Kind::Text:
                    draw_text(cmd);
                    break;
                case UiCommand::Kind::Minimap:
                    draw_minimap(cmd, world);
                    break;
            }
        }
        // batch() draws only when something changes, so the last group is still waiting here.
        flush_ui();
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
GlRenderer::~GlRenderer() = default;

// Returns a ready renderer, or null with the reason in `error`. An early return destroys `r`, and
// ~Impl frees whatever had been made up to then.
std::unique_ptr<GlRenderer> GlRenderer::create(const std::filesystem::path& font_file, std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    Impl& m = *r->impl_;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("the font library did not start: ") + TTF_GetError();
        return nullptr;
    }
    m.font_path = font_file.string();
    // Opening one size up front reports a bad font file at start-up; otherwise it would show only
    // as missing text.
    if (!m.font(36)) {
        error = "cannot open the font " + m.font_path + ": " + TTF_GetError();
        return nullptr;
    }
    m.world_program = link(kWorldVertex, kWorldFragment, error);
    // Each step runs only if the one before succeeded, so `error` keeps the first failure and
    // testing ui_program alone covers all three.
    m.billboard_program = m.world_program ? link(kBillboardVertex, kBillboardFragment, error) : 0;
    m.ui_program = m.billboard_program ? link(kUiVertex, kUiFragment, error) : 0;
    if (!m.ui_program) return nullptr;

    // A uniform the driver has optimized away gives -1, and OpenGL silently ignores values set to
    // that location.
    auto loc = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    m.w_vp = loc(m.world_program, "u_view_projection");
    m.w_model = loc(m.world_program, "u_model");
    m.w_normal = loc(m.world_program, "u_normal_matrix");
    m.w_color = loc(m.world_program, "u_color");
    m.w_light = loc(m.world_program, "u_light_direction");
    m.w_light_color = loc(m.world_program, "u_light_color");
    m.w_ambient = loc(m.world_program, "u_ambient");
    m.w_glow = loc(m.world_program, "u_glow");
    m.w_eye = loc(m.world_program, "u_eye");
    m.w_fog = loc(m.world_program, "u_fog_color");
    m.w_fog_far = loc(m.world_program, "u_fog_far");
    m.b_vp = loc(m.billboard_program, "u_view_projection");
    m.u_screen = loc(m.ui_program, "u_screen");
    m.u_texture = loc(m.ui_program, "u_texture");

    using Maker = void (*)(std::vector<Vertex>&, std::vector<uint32_t>&);
    // Same order as Primitive: box, sphere, cylinder, plane. mesh_for picks a solid by the enum's
    // value, so swapping two here would draw the wrong shape.
    const Maker makers[4] = {make_box, make_sphere, make_cylinder, make_plane};
    for (int i = 0; i < 4; ++i) {
        std::vector<Vertex> v;
        std::vector<uint32_t> idx;
        makers[i](v, idx);
        upload(m.solids[i], v, idx);
        m.solids[i].vertex_count = v.size();
        // draw_item takes the number of indices to draw from here; left at 0, the solid would not
        // appear.
        m.solids[i].index_count = idx.size();
    }

    glGenVertexArrays(1, &m.billboard_vao);
    glGenBuffers(1, &m.billboard_vbo);
    glBindVertexArray(m.billboard_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.billboard_vbo);
    // Three floats of position, two of corner and four of colour, in the order draw_particles
    // appends them.
    const GLsizei bstride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bstride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, bstride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, bstride, reinterpret_cast<void*>(5 * sizeof(float)));

    glGenVertexArrays(1, &m.ui_vao);
    glGenBuffers(1, &m.ui_vbo);
    glBindVertexArray(m.ui_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.ui_vbo);
    const GLsizei ustride = sizeof(UiVertex);
    // Floats per attribute, in UiVertex's order and at the shader's locations 0 to 5. The offsets
    // come out as 0, 8, 16, 24, 32 and 48 bytes, and the end at 60 equals the size of a UiVertex.
    const int sizes[6] = {2, 2, 2, 2, 4, 3};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(offset));
        offset += static_cast<std::size_t>(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.white_texture);
    glBindTexture(GL_TEXTURE_2D, m.white_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glUseProgram(m.ui_program);
    // A program remembers its sampler's texture unit, so setting it once is enough as long as
    // flush_ui binds to unit 0.
    glUniform1i(m.u_texture, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up";
        return nullptr;
    }
    return r;
}

// Must be called with the context current. Without a camera it clears to a dark colour and draws
// the interface alone.
void GlRenderer::draw(const view::WorldView& world, const std::vector<view::Billboard>& particles,
                      const std::vector<view::UiCommand>& ui, int width, int height) {
    Impl& m = *impl_;
    ++m.frame;
    // At least 1, because the interface shader divides by the screen size and a minimized window
    // may report 0.
    m.width = std::max(1, width);
    m.height = std::max(1, height);
    glViewport(0, 0, m.width, m.height);
    // Planes are visible from both sides and the solids' triangles are not wound uniformly, so
    // culling would punch holes in them.
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Color bg = world.has_camera ? world.background : Color{0.05f, 0.05f, 0.07f, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (world.has_camera) {
        // The matrix on the right is applied first: world to view, then view to clip.
        const Mat4 vp = world.projection * world.view;
        m.draw_world(world, vp, world.eye, world.far_clip);
        m.draw_particles(world, particles, vp);
    }
    m.draw_ui(ui, world);
    m.forget_old_texts();
}

// Returns RGBA rows, top row first, as write_png expects. Call it after draw() with the size that
// was drawn; neither dimension may be negative, since both are cast to unsigned to size the
// buffer.
std::vector<uint8_t> GlRenderer::read_pixels(int width, int height) const {
    std::vector<uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads bottom row first; images go top row first.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Rows are copied in reverse: with a height of 3, output row 0 comes from row 2 as read.
    std::vector<uint8_t> flipped(rows.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(
            rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride),
            stride, flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
    // The window shows no alpha: store the image opaque.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

// Includes texts not drawn lately that have yet to pass the 180-frame limit.
std::size_t GlRenderer::cached_texts() const {
    return impl_->texts.size();
}

bool write_png(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height,
               std::string& error) {
    // The buffer must hold exactly four bytes per pixel, because the writer gets only a pointer
    // and would read past the end of a shorter one. A wrong length is reported with the same
    // message as an empty image.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "the image to write is empty";
        return false;
    }
    // The last argument is the distance between rows in bytes; the rows are packed, so it is width
    // * 4.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace app::window
