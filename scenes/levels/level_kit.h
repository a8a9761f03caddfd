// The kit the level worlds are built with: one builder function per level fills its level slot.
//
// How a level is added
//   Each of the twenty level slots of the gameplay scene ("Level_1".."Level_10", "BLevel_1".."BLevel_10")
//   is filled by one builder, `build_mission_level_N` (scenes/levels/mission_level_N.cpp) or
//   `build_building_level_N` (scenes/levels/building_level_N.cpp), found through level_builder(). Every file
//   exists; a builder that adds nothing leaves its slot an empty object. To write a level, fill its file:
//       void build_mission_level_2(LevelContext& ctx) {
//           auto& script = ctx.level.add_component<Level_2>();
//           script.resposible = ctx.holder;
//           script.Objectives.Positions.push_back(add_spawn(ctx, "Spawn_0", kStation.firefighter, 90));
//           add_objective(script.Objectives, add_marker(ctx, "Marker_0", {..}, MarkerRole::OnFoot),
//                         "Walk to the fire truck.");
//           ...
//       }
//   The slot is inactive while it is built and stays so until the in-level controller switches on the
//   chosen level; its script starts then. Everything the kit makes goes under ctx.level, so only the chosen
//   level's markers, fires, cut-scenes and props exist in play. The shared Mission Mode town (town.h) is
//   built once, outside the slots.
//
// What the kit makes (all under ctx.level; positions are world positions, metres, y up, yaw in degrees
// about y, 0 facing +z):
//   add_spawn      a spawn point for changeControl (an empty object standing on the ground).
//   add_marker     an objective marker sized for the role that reaches it, with its on-screen pointer.
//   add_objective  appends a marker and its instruction at the same index of the Objective record.
//   add_fire       a fire the water jet can put out.
//   add_cutscene   a cut-scene director: a camera flying a path, objects shown or hidden on its timeline.
//   add_hose       a hose drawn as a flat ribbon along a polyline (a MeshRenderer, disabled by default).
//   add_prop       a drawn solid (or walk-through) object.
//   add_truck_leg  coins down the road a truck step takes, and the truck's arrow on its marker.
//   add_parked_truck, add_hydrant, add_person, add_smoke
//                  the props most levels dress their sites with.
//   attach_to_cutscene
//                  makes objects part of a cut-scene: seen only while it plays, hidden until their cue.
//
// Rules a level world keeps (the autopilot and a player rely on them, see the world/autopilot contract):
//   markers never overlap a spawn point; a marker is reachable by the role of its step from the spawn or
//   marker before it (on foot by walking, truck markers on a road, helicopter markers with a clear sky
//   above); a fire is further than kJetReachClearance from every spawn and marker before its spray step,
//   and the marker (or spawn) of the spray step stands kSprayDistance from it; solid things are drawn and
//   have a collider of the same footprint; each instruction says in one short sentence what to do.
//
// Ownership: everything belongs to the scene being built; the returned Refs are for wiring the level
// script's fields. Must not: hold game logic, switch a slot on, or start a level script.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/media/render.h"
#include "game/core/reach_me.h"
#include "game/core/single_resposible.h"
#include "game/missions/level_base.h"

namespace scenes::levels {

// The two play modes, as "SelectedMode" stores them.
enum class LevelMode : int { Mission = 0, Building = 1 };

// What a level builder is handed.
struct LevelContext {
    engine::SceneObject& level;            // the level slot, inactive; everything is built under it
    engine::SceneObject& pointer_layer;    // canvas element (full screen) for the markers' on-screen pointers
    engine::Ref<SingleResposible> holder;  // the scene's holder, for the script's `resposible`
    LevelMode mode = LevelMode::Mission;
    int index = 0;  // 0-based level index within the mode
};

using LevelBuilder = void (*)(LevelContext&);

// The builder of a slot; nullptr for a mode or index outside the twenty slots.
LevelBuilder level_builder(LevelMode mode, int index);

// --- Distances the worlds are laid out with ---------------------------------------------------------------

// The water jet's ray length (metres) from the nozzle, which sits about half a metre ahead of him.
inline constexpr float kJetRange = 10.0f;
// Least distance from a fire's centre to any spawn or marker before its spray step.
inline constexpr float kJetReachClearance = kJetRange + 2.0f;
// Distance from the spray step's marker to the fire's centre: the fire well inside the jet's reach.
inline constexpr float kSprayDistance = 8.0f;

// --- Spawn points ------------------------------------------------------------------------------------------

// A spawn point `name` at `position` facing `yaw`: where changeControl puts the rig.
engine::Ref<engine::Transform> add_spawn(LevelContext& ctx, const std::string& name, engine::Vector3 position,
                                         float yaw);

// --- Markers -----------------------------------------------------------------------------------------------

// Who reaches a marker, which sets its size: the firefighter's capsule, the truck's body on a road, the
// helicopter descending onto it.
enum class MarkerRole { OnFoot, Truck, Helicopter };
// Radius of a marker's volume for each role, metres.
float marker_radius(MarkerRole role);

// An objective marker (build_marker) `name` at `position` (its base; the volume stands on it), sized for
// `role`, with its pointer on ctx.pointer_layer, switched off. `after_reached` objects come on when it is
// reached, `off_when_reached` ones go off.
engine::Ref<ReachMe> add_marker(LevelContext& ctx, const std::string& name, engine::Vector3 position,
                                MarkerRole role,
                                engine::Array<engine::Ref<engine::SceneObject>> after_reached = {},
                                engine::Array<engine::Ref<engine::SceneObject>> off_when_reached = {});

// Appends `marker` to Directions and `instruction` to Instruction, so both stay at the same index.
void add_objective(Objective& objectives, engine::Ref<ReachMe> marker, std::string instruction);

// --- Fires -------------------------------------------------------------------------------------------------

// A fire (build_fire) `name` of width `size` metres standing at `position`, on the layer "Fire".
engine::SceneObject& add_fire(LevelContext& ctx, const std::string& name, engine::Vector3 position,
                              float size = 2.0f);

// --- Cut-scenes --------------------------------------------------------------------------------------------

// Shortest and longest cut-scene, seconds.
inline constexpr double kMinCutscene = 6.0;
inline constexpr double kMaxCutscene = 15.0;

// An object shown (`show`) or hidden at `at` seconds into the cut-scene.
struct CutsceneCue {
    double at = 0;
    engine::Ref<engine::SceneObject> object;
    bool show = true;
};

struct CutsceneOptions {
    // Length, held in kMinCutscene..kMaxCutscene (with a warning line when outside).
    double seconds = 10.0;
    // The camera's flight: positions and look-at points at times into the cut-scene.
    std::vector<engine::PathKey> path;
    std::vector<CutsceneCue> cues;
};

// A director `name`, off, with a child camera tagged "MainCamera" that flies `options.path` and the cues
// on its timeline. It plays when its object comes on (StartCutscene does that) and stops at its end.
// Objects built under the returned director's object are seen only while it plays.
engine::Ref<engine::Director> add_cutscene(LevelContext& ctx, const std::string& name,
                                           const CutsceneOptions& options);

// --- Truck legs --------------------------------------------------------------------------------------------

// Coins (100 each) every 12 m along `route`, a polyline down the middle of the roads from where the truck
// starts to just before `marker` (a truck marker), and the truck's arrow pointed at the marker while it is
// on: every rig truck's pickup takes the marker as its target when the marker comes on and lets go of it
// when the marker goes off.
void add_truck_leg(LevelContext& ctx, engine::Ref<ReachMe> marker, const std::vector<engine::Vector3>& route);

// --- Hoses and props ---------------------------------------------------------------------------------------

// A hose `name` drawn as a 0.2 m wide ribbon just above the ground through `points` (at least two; fewer
// draw nothing). Its renderer starts disabled: a script's PipeRender entry enables it. Switch its object
// instead where a level holds the hose as a scene object (Level_1's WaterPipe): enable the renderer then.
engine::Ref<engine::MeshRenderer> add_hose(LevelContext& ctx, const std::string& name,
                                           const std::vector<engine::Vector3>& points);

// A drawn object `name` of `kind` and `size` centred at `center`, turned by `yaw`. With `solid`, a box
// collider of the same size on the layer "Prop"; without, nothing blocks.
engine::SceneObject& add_prop(LevelContext& ctx, const std::string& name, engine::ShapeKind kind,
                              engine::Vector3 size, engine::Color color, engine::Vector3 center,
                              float yaw = 0, bool solid = true);

// A fire truck standing still, drawn like the real one and solid, its nose along `yaw`; `at` is on the
// ground. Where the truck rig later spawns at the same place, a marker reached before that switch must
// switch the parked one off.
engine::SceneObject& add_parked_truck(LevelContext& ctx, const std::string& name, engine::Vector3 at,
                                      float yaw);
// A hydrant (solid, 0.5 m across, 0.9 m high) standing at `at`.
engine::SceneObject& add_hydrant(LevelContext& ctx, const std::string& name, engine::Vector3 at);
// A person (a solid capsule 1.8 m tall) standing at `at`, in clothes of `color`.
engine::SceneObject& add_person(LevelContext& ctx, const std::string& name, engine::Vector3 at,
                                engine::Color color);
// A column of smoke rising `height` metres from 6 m above `base`: walk-through and high above the
// street, so nobody steers round it.
engine::SceneObject& add_smoke(LevelContext& ctx, const std::string& name, engine::Vector3 base,
                               float height = 30);

// An empty object `name` under the level, to switch several things as one; `members` move under it.
engine::SceneObject& add_group(LevelContext& ctx, const std::string& name,
                               std::initializer_list<engine::SceneObject*> members = {});

// Moves `objects` under the cut-scene's object (seen only while it plays) and switches them off, so each
// shows from its cue on.
void attach_to_cutscene(engine::Ref<engine::Director> cutscene,
                        std::initializer_list<engine::SceneObject*> objects);

}  // namespace scenes::levels
