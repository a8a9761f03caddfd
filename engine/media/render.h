// What the world looks like: cameras, lights, meshes, materials, particle effects and draw shapes.
//
// These are records only. The game and the scenes fill them in; the window front end reads them each frame
// and draws; headless runs never draw at all. The one piece of real work here is the camera's projection
// between world points and screen pixels, which game code needs for on-screen markers and which must give
// the same answer in a window and headless.
//
// Ownership: components belong to their objects as usual. Meshes and materials are shared assets held by
// std::shared_ptr: a filter or renderer keeps its mesh or materials alive, and the asset cache (assets.h)
// frees the named ones nothing holds any more. Changing a shared material changes every renderer that holds
// it. Nothing here may draw, open a window, touch files or keep raw pointers to objects across frames.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/math.h"

namespace engine {

// Axis-aligned box given by its centre and full size (world or mesh units).
struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
    // True when p lies inside or on the box.
    bool contains(Vector3 p) const;
    constexpr bool operator==(const Bounds&) const = default;
};

// --- Cameras -----------------------------------------------------------------------------------------------

// A ray from the camera into the world: origin on the near plane, unit direction.
struct ScreenRay {
    Vector3 origin;
    Vector3 direction;
};

// A view into the world from its object's position and rotation (scale is ignored). Screen coordinates are
// pixels of the application's screen (app.h) with the origin at the bottom left, x right, y up.
class Camera : public Component {
  public:
    // Vertical field of view in degrees; used clamped to [1, 179], non-finite values read as 60.
    float field_of_view = 60;
    // Width / height; 0 (the default), negative or non-finite values mean the screen's.
    float aspect = 0;
    // Clip planes in world units along the view direction (records for the front end; the projection
    // below does not clip).
    float near_clip = 0.3f;
    float far_clip = 1000;
    // What the front end clears the view to.
    Color background = {0.19f, 0.3f, 0.47f, 1};

    // The first enabled camera on an object active in the hierarchy and tagged "MainCamera", in scene order
    // (persistent scene first, then creation order); nullptr when none. Walks the loaded objects.
    static Camera* main_camera();

    // The aspect and field of view the projection actually uses (see the fields).
    float effective_aspect() const;
    float effective_field_of_view() const;

    // Screen point of a world point: x, y in pixels (origin bottom left), z = depth along the camera's
    // forward axis in world units. A point behind the camera (z < 0) gives the projection of the point
    // mirrored through the camera, so x and y land reflected about the screen centre, with the negative z.
    // Never non-finite: a point exactly on the camera plane (z == 0) gives z = 0 and x, y pushed 1e9 pixels
    // from the centre in the direction of its offset (the centre itself when it sits on the camera); any
    // non-finite input (point or camera pose) gives the screen centre with z = 0. x and y are held within
    // +-1e9 pixels.
    Vector3 world_to_screen(Vector3 world) const;
    // The ray through a screen pixel (origin bottom left, held within +-1e9); a non-finite pixel gives the
    // ray through the centre.
    ScreenRay screen_to_world_ray(Vector2 pixel) const;
};

// --- Lights ------------------------------------------------------------------------------------------------

enum class LightType { Directional, Point, Spot };
enum class ShadowMode { None, Hard, Soft };

// A light source; a directional light shines along its object's forward axis.
class Light : public Component {
  public:
    LightType type = LightType::Directional;
    // Brightness multiplier, nominally 0..8.
    float intensity = 1;
    Color color;
    ShadowMode shadows = ShadowMode::None;
    // Reach of point and spot lights in world units.
    float range = 10;
    // Full cone angle of spot lights in degrees.
    float spot_angle = 30;
};

// --- Meshes and materials ----------------------------------------------------------------------------------

// Triangle mesh, a shared asset. Vertex attributes are parallel arrays indexed by vertex (normals and uv
// may be empty or shorter: indexing them past their end throws MissingReference, never undefined reads).
// Triangles are index triples per sub-mesh, wound clockwise when seen from the front (left-handed).
class Mesh {
  public:
    std::string name;         // for logs and the asset cache
    Array<Vector3> vertices;  // positions in the object's local space
    Array<Vector3> normals;   // unit, one per vertex once recalculated
    Array<Vector2> uv;        // first texture coordinates, one per vertex

    // Number of sub-meshes (0 for a new mesh).
    int sub_mesh_count() const { return static_cast<int>(sub_meshes_.size()); }
    // Grows with empty index lists or drops trailing sub-meshes; a negative count is read as 0.
    void set_sub_mesh_count(int count);
    // Index list of sub-mesh `sub_mesh`; throws MissingReference when there is no such sub-mesh.
    const Array<int>& triangles(int sub_mesh) const;
    // Sets sub-mesh `sub_mesh` (adding empty sub-meshes up to it) and recomputes the bounds. Refused with an
    // error line, changing nothing, when sub_mesh is negative or above 1023, the length is not a multiple of
    // 3 or an index is outside the current vertices.
    bool set_triangles(std::vector<int> indices, int sub_mesh = 0);
    // Every sub-mesh's indices, in sub-mesh order.
    std::vector<int> all_triangles() const;
    // Number of triangles over all sub-meshes.
    int triangle_count() const;

    // Box around every finite vertex (zero box for none).
    Bounds bounds() const { return bounds_; }
    void set_bounds(Bounds b) { bounds_ = b; }
    void recalculate_bounds();
    // One unit normal per vertex: the area-weighted mean of the faces using it; vertices no triangle uses
    // (or whose faces are degenerate) get (0, 1, 0). Triangles whose indices no longer fit are skipped.
    void recalculate_normals();
    // Drops vertices, attributes, sub-meshes and bounds; keeps the name.
    void clear();

  private:
    std::vector<Array<int>> sub_meshes_;
    Bounds bounds_;
};

// Surface look, a shared asset.
class Material {
  public:
    Material() = default;
    explicit Material(std::string material_name, Color tint = {})
        : name(std::move(material_name)), color(tint) {}

    std::string name;
    Color color;
    // Name of the main texture ("" for none); the front end may draw it as flat colour.
    std::string main_texture;

    // Offset of the main texture in texture units (any value; the front end wraps it).
    Vector2 main_texture_offset() const { return offset_; }
    // A non-finite component is refused (the old value stays), so a scrolling texture never turns NaN.
    void set_main_texture_offset(Vector2 offset);
    Vector2 main_texture_scale() const { return scale_; }
    void set_main_texture_scale(Vector2 scale);

  private:
    Vector2 offset_;
    Vector2 scale_ = Vector2::one();
};

// Holds the mesh its object shows.
class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> mesh;
    // The mesh; throws MissingReference when none is set.
    Mesh& checked_mesh() const;
};

// Anything that draws its object with materials; shown while enabled on an active object.
class Renderer : public Component {
  public:
    // Material per sub-mesh, in sub-mesh order (checked indexing).
    Array<std::shared_ptr<Material>> materials;
    // The first material; throws MissingReference when there is none (or it is empty).
    Material& material() const;
    // Enabled and on an object active in the hierarchy.
    bool visible() const { return is_active_and_enabled(); }
};

// Draws its object's mesh filter.
class MeshRenderer : public Renderer {};

// Draws a deformable mesh of its own (the deformation itself is left to the front end).
class SkinnedMeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> shared_mesh;
};

// --- Effects and draw shapes -------------------------------------------------------------------------------

// A particle effect, recorded as playing or not; the front end draws it.
class ParticleSystem : public Component {
  public:
    // Starts playing each time the component becomes enabled on an active object.
    bool play_on_wake = true;
    // Whether playing emits new particles.
    bool emission_enabled = true;

    // How the front end draws it: round billboards leaving the object along its up axis, spread in a cone,
    // fading out over their life. Headless runs only keep these.
    Color start_color = {1, 0.55f, 0.15f, 0.85f};  // each particle's colour at birth
    float start_size = 0.5f;                       // billboard diameter at birth, world units (> 0)
    float end_size = 1.0f;                         // diameter at death, as a factor of start_size
    float start_speed = 1.5f;                      // world units per second along the up axis
    float lifetime = 1.0f;                         // seconds of game time each particle lives (> 0)
    float rate = 30;                               // particles per second while emitting (>= 0)
    float spread = 20;                             // half-angle of the emission cone, degrees 0..180
    float gravity = 0;                             // downward acceleration, world units per second squared

    // Starts (or restarts) playing; no effect while the component is not enabled on an active object.
    void play();
    // Stops playing.
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }
    // How many times playing started, for tests and the front end's restarts.
    int times_played() const { return times_played_; }

    // Lifecycle: starts playing when enabled (with play_on_wake), stops when disabled.
    void on_enable() override;
    void on_disable() override;

  private:
    bool playing_ = false;
    int times_played_ = 0;
};

enum class ShapeKind { None, Box, Sphere, Capsule, Cylinder, Plane };

// The simple shape the front end draws for a world object, centred on the object and turned with it.
class Shape : public Component {
  public:
    ShapeKind kind = ShapeKind::Box;
    // Full size along the object's local axes before its scale (a sphere uses x as its diameter; a capsule
    // and a cylinder x as the diameter and y as the height; a plane x and z).
    Vector3 size = Vector3::one();
    Color color;
    // Drawn at its own colour whatever the light falling on it (a flame, a lamp's bulb).
    bool glows = false;
};

}  // namespace engine
