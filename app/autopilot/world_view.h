// The world as the player sees it: the drawn shapes of active objects, reduced to what a player judges
// by eye (where a thing stands, how big it is, what kind of thing it is by its layer).
//
// A drawn shape is an enabled Shape (not of kind None) or a visible MeshRenderer with a mesh, on an object
// active in the hierarchy. Its layer is the first layer other than "Default" found from its object up
// through its parents, so the flame of a fire or the ring of a marker counts as part of the thing it
// belongs to.
//
// Values only: nothing here is kept across frames, and nothing in the scene is written. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace app::autopilot {

// A convex outline on the ground (x, z), counter-clockwise or clockwise, at least one point.
using Outline = std::vector<engine::Vector2>;

struct DrawnShape {
    engine::Ref<engine::SceneObject> object;   // the object that carries the shape
    int layer = 0;                             // the effective layer (see the header note)
    engine::Vector3 center;                    // world centre, m
    std::array<engine::Vector3, 3> half_axes;  // world half-extent vectors along the shape's own axes, m
    float bottom = 0;                          // lowest world height of the shape, m
    float top = 0;                             // highest world height of the shape, m

    // The shape's ground outline: the hull of its box's corners seen from above.
    Outline outline() const;
    // Width and depth of the world box around it, m.
    engine::Vector2 footprint_size() const;
    engine::Vector2 ground_center() const { return {center.x, center.z}; }
};

// Every drawn shape of the loaded scenes, skipping those on `skip` or below it (the player's own rig).
std::vector<DrawnShape> drawn_shapes(const engine::SceneObject* skip = nullptr);

// The layers the autopilot tells things apart by, looked up by name once per use (the game names them).
struct WorldLayers {
    uint32_t solid = 0;    // "Default", "Building", "Prop", "Vehicle", "Helicopter"
    int road = -1;         // "Road"
    int fire = -1;         // "Fire"
    uint32_t traffic = 0;  // "Traffic"
    static WorldLayers current();
};

// True for a drawn thing a walker must go round: on a solid layer, standing up from the floor he walks on
// at height `floor` (reaching at least 0.2 m above it, its bottom at most 2 m above it, so kerb-flat
// things, things overhead and the building under a roof he stands on do not count) and larger than a hand
// (0.3 m) across.
bool blocks_walking(const DrawnShape& shape, const WorldLayers& layers, float floor = 0);
// A ramp as drawn: a slab at most 0.5 m thick whose top rises 5 to 30 degrees. `low` and `high` are the
// middles of its lower and upper edges on its top surface; `half_width` is half its width across, m.
struct RampSeen {
    engine::Vector3 low, high;
    float half_width = 0;
};
// The ramp `shape` is, if it is one (on any layer: a ramp is seen by its form).
std::optional<RampSeen> as_ramp(const DrawnShape& shape);

// True for a drawn road piece: a flat thing (at most 0.2 m thick) on the layer "Road".
bool is_road(const DrawnShape& shape, const WorldLayers& layers);

// The first non-"Default" layer from `object` up through its parents (0 when none).
int effective_layer(const engine::SceneObject& object);

// Ground-plane helpers (x, z of a world point).
inline engine::Vector2 ground(engine::Vector3 p) {
    return {p.x, p.z};
}
// Degrees clockwise seen from above from world +z to the direction (x, z); 0 for a zero direction.
float heading_of(engine::Vector2 direction);
// Distance from a point to a convex outline (0 inside).
float distance_to_outline(const Outline& outline, engine::Vector2 p);

}  // namespace app::autopilot
