// The kit the Building Mode worlds are built with, on top of level_kit.h: a building's walls with their
// doorways, floors, roofs and ramps, furniture, the people the firefighter carries out, a helipad and an
// ambulance. Every Building Mode level stands on its own site away from the town (town.h), drawn in plan
// coordinates around the site's origin.
//
// Plan coordinates: x east, z north, metres, measured from Site::origin on the ground (y up). A wall runs
// straight along x or z between two plan points; its thickness is centred on that line.
//
// Rules these builders keep (the world/autopilot contract): walls, furniture and roofs are drawn and have
// a collider of the same size; doorways are at least kMinDoorway wide and their lintel starts high enough
// to walk under; a floor above the ground is reached by a ramp no steeper than kMaxRampSlope (or by
// helicopter, for a roof); people waiting for help, carried or rescued are drawn but block nothing (layer
// "Player", no collider); everything goes under the level's slot.
//
// Ownership: everything belongs to the scene being built; the returned references are for wiring. Must
// not: hold game logic, switch the slot on, or place a marker (level_kit.h does that).
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "scenes/levels/level_kit.h"
#include "scenes/props_piece.h"

namespace scenes::levels {

// Height of a storey's walls, m; a flat roof lies on them.
inline constexpr float kWallHeight = 3.2f;
// Thickness of walls, m.
inline constexpr float kWallThickness = 0.3f;
// The narrowest doorway or corridor a level may have, m, and the width doorways get unless told.
inline constexpr float kMinDoorway = 3.0f;
inline constexpr float kDoorway = 3.2f;
// Where a doorway's lintel begins, m above the floor: a man (1.8 m) walks under it.
inline constexpr float kLintel = 2.6f;

// Where a Building Mode level stands: its slot and the site's origin on the ground.
struct Site {
    LevelContext& ctx;
    engine::Vector3 origin;
    // World point of plan point (x, z), `y` m up.
    engine::Vector3 at(float x, float z, float y = 0) const { return origin + engine::Vector3{x, y, z}; }
};

// A doorway in a wall: its centre measured along the wall from the wall's start, and its width (held at
// kMinDoorway or more).
struct Doorway {
    float at = 0;
    float width = kDoorway;
};

// A wall `name` from plan point `from` to `to` (the same x or the same z; otherwise nothing is built and one
// warning line says so), `height` m tall standing on `base` m (a roof's top, for walls up there), with
// `doorways` cut in it: a solid segment between doorways and a lintel over each from kLintel up.
void add_wall(Site& site, const std::string& name, engine::Vector2 from, engine::Vector2 to,
              std::vector<Doorway> doorways = {}, float height = kWallHeight, float base = 0);

// The four outer walls of the plan rectangle `lo`..`hi`, with the doorways of each side (south z = lo.y
// and north z = hi.y measured from the west end; west x = lo.x and east x = hi.x from the south end),
// `height` m tall standing on `base` m (a parapet on a roof).
struct OuterDoorways {
    std::vector<Doorway> south = {}, north = {}, west = {}, east = {};
};
void add_outer_walls(Site& site, const std::string& name, engine::Vector2 lo, engine::Vector2 hi,
                     const OuterDoorways& doorways, float height = kWallHeight, float base = 0);

// A flat roof over `lo`..`hi`, its top `height` m up, 0.3 m thick, solid ("Building").
engine::SceneObject& add_roof(Site& site, const std::string& name, engine::Vector2 lo, engine::Vector2 hi,
                              float height = kWallHeight);

// A floor covering over `lo`..`hi` (a lawn, a carpet, tiles), its top `top` m above the ground (a few mm,
// more for one lying on another): walked on, blocks nothing.
inline constexpr float kFloorTop = 0.012f;
void add_floor(Site& site, const std::string& name, engine::Vector2 lo, engine::Vector2 hi,
               engine::Color color, float top = kFloorTop);

// A solid block (a building's mass, a rooftop housing) over `lo`..`hi`, from `base` up to `top` m.
engine::SceneObject& add_block(Site& site, const std::string& name, engine::Vector2 lo, engine::Vector2 hi,
                               float top, engine::Color color, float base = 0);

// The steepest ramp a man walks up, degrees.
inline constexpr float kMaxRampSlope = 15.0f;

// A ramp `width` m wide (held at kMinDoorway or more) whose top surface runs straight from plan point `from`
// at height `from_height` to plan point `to` at `to_height` (steeper than kMaxRampSlope: one warning line,
// built all the same), 0.3 m thick, solid on "Building", with a railing 1 m high along its left and/or
// right side (as seen walking up it from `from`).
engine::SceneObject& add_ramp(Site& site, const std::string& name, engine::Vector2 from, engine::Vector2 to,
                              float from_height, float to_height, float width, bool rail_left,
                              bool rail_right);

// Furniture: a solid box `size` m standing on the floor at plan point `center` (raised by `base` m), turned
// by `yaw`.
engine::SceneObject& add_furniture(Site& site, const std::string& name, engine::Vector2 center,
                                   engine::Vector3 size, engine::Color color, float yaw = 0, float base = 0);

// Moves the camera of `door`'s axe scene to `side` m beside the door and `distance` m in front of it, 2 m up,
// still looking at the door: so the far wall of a narrow corridor is not between the camera and the door.
void place_axe_camera(const AxeDoor& door, float side, float distance);

// --- People ------------------------------------------------------------------------------------------------

// A person lying on the floor at plan point `at` (raised by `base`), along `yaw`: the one the firefighter
// carries out. Put the marker where he picks the person up on the same spot, and switch this off there.
engine::SceneObject& add_casualty(Site& site, const std::string& name, engine::Vector2 at, float yaw,
                                  float base = 0);

// The person in the firefighter's arms, off: while on, it follows his grab hands. Switch it on where he
// picks someone up and off where he puts them down.
engine::SceneObject& add_carried(Site& site, const std::string& name);

// A person standing at plan point `at` facing `yaw`, off: the rescued one, shown once put down.
engine::SceneObject& add_rescued(Site& site, const std::string& name, engine::Vector2 at, float yaw);

// --- Vehicles and the helipad ------------------------------------------------------------------------------

// An ambulance standing at plan point `at` with its nose along `yaw`: solid, drawn.
engine::SceneObject& add_ambulance(Site& site, const std::string& name, engine::Vector2 at, float yaw);

// A helipad (16 m square slab, top 0.4 m up, layer "Ground") centred at plan point `at`, and the spawn
// point on it facing `yaw`, for changeControl(helicopter, ...).
engine::Ref<engine::Transform> add_helipad(Site& site, const std::string& name, engine::Vector2 at,
                                           float yaw);

}  // namespace scenes::levels
