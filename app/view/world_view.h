// What the window draws of the world this frame, built from the engine's records only: every shape and
// mesh of an active object, the main camera, the sun, and the minimap cameras' views.
//
// This is the CPU side of the world's drawing, kept apart from OpenGL so that it can be tested headless and
// measured on its own. The lists are rebuilt each frame into vectors that keep their capacity, so a steady
// frame does not allocate once they have grown. Items hold shared meshes by shared_ptr for the frame only.
// Must not: write anything into the game, or keep objects across frames.
#pragma once

#include <memory>
#include <vector>

#include "app/view/mat4.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/media/render.h"

namespace kits::minimap {
class MinimapCamera;
}

namespace app::view {

// The unit solids the front end keeps meshes of: box and plane 1 x 1 (x, z), sphere and cylinder of
// diameter 1, the cylinder 1 high along y. A capsule becomes a cylinder and two spheres.
enum class Primitive { Box, Sphere, Cylinder, Plane, Mesh };

struct WorldItem {
    Primitive primitive = Primitive::Box;
    Mat4 model;                          // unit solid (or the mesh) to world
    engine::Color color;                 // channels clamped to 0..1
    std::shared_ptr<engine::Mesh> mesh;  // Primitive::Mesh only
    int sub_mesh = 0;                    // Primitive::Mesh only
    float depth = 0;                     // distance from the main camera (transparent items sort by it)
    bool glows = false;                  // lit by nothing: drawn at its colour (Shape::glows)
};

struct WorldView {
    bool has_camera = false;  // false: nothing of the world is drawn (menus without a camera)
    Mat4 view;                // world to the main camera's view space
    Mat4 projection;          // its perspective
    engine::Vector3 eye;      // camera position, and its right and up axes (for billboards)
    engine::Vector3 eye_right{1, 0, 0};
    engine::Vector3 eye_up{0, 1, 0};
    engine::Color background{0.19f, 0.3f, 0.47f, 1};
    float far_clip = 1000;

    engine::Vector3 light_direction{-0.3f, -0.8f, 0.5f};  // unit, the way the light travels
    engine::Color light_color{1, 1, 1, 1};                // colour times intensity
    float ambient = 0.5f;                                 // share of the colour lit without the sun

    std::vector<WorldItem> opaque;       // alpha 1, any order
    std::vector<WorldItem> transparent;  // alpha below 1, far to near from the main camera
};

// Fills `out` for a screen of `width` x `height` pixels from the current engine's loaded scenes.
void build_world_view(WorldView& out, float width, float height);

// View-projection of a minimap camera whose view fills a rectangle of aspect `aspect` (width / height):
// straight down from above its centre, the map's up turned by its heading. It agrees with
// MinimapCamera::view_point: a ground point at view point (x, y) lands at clip (x, y).
Mat4 minimap_view_projection(const kits::minimap::MinimapCamera& camera, float aspect);

}  // namespace app::view
