/*
 * Turns the short calls of a level builder into scene objects, wired together under one level
 * slot. Objects that the shared build helpers make at the scene root pass through adopt(), while
 * the rest are created directly under the slot and then placed in world space. Markers, cut-scenes
 * and hoses come back as Refs for the level script's fields, and fires and props as plain
 * references. Some wiring runs only in play: director cues switch objects on their timeline, and a
 * truck marker's enable and disable hooks steer the truck arrows. A cut-scene has to exist before
 * objects can be attached to it, and a marker before its truck leg is added.
 */
#include "scenes/levels/level_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/core/player_behaviour_status.h"
#include "scenes/build_helpers.h"
#include "scenes/fire_prop_piece.h"
#include "scenes/levels/level_builders.h"
#include "scenes/marker_piece.h"
#include "scenes/props_piece.h"

namespace scenes::levels {

namespace {

using engine::SceneObject;
using engine::Vector3;

// Position is the only link between a slot and its builder: entry i builds level i + 1. A missing
// entry would still compile and leave a null pointer at the end of the table.
constexpr std::array<LevelBuilder, 10> kMissionBuilders = {
    build_mission_level_1, build_mission_level_2,  build_mission_level_3, build_mission_level_4,
    build_mission_level_5, build_mission_level_6,  build_mission_level_7, build_mission_level_8,
    build_mission_level_9, build_mission_level_10,
};
// Same order as the mission table. The bound of 10 in level_builder() covers both tables, so the
// sizes and that bound change together.
constexpr std::array<LevelBuilder, 10> kBuildingBuilders = {
    build_building_level_1, build_building_level_2,  build_building_level_3, build_building_level_4,
    build_building_level_5, build_building_level_6,  build_building_level_7, build_building_level_8,
    build_building_level_9, build_building_level_10,
};

// Puts an object made at the scene's root under the level, where it stays at the same world place. Every
// world object carries a Shape (kind None when nothing is drawn), so the front end needs no special case.
SceneObject& adopt(LevelContext& ctx, SceneObject& o) {
    o.transform().set_parent(&ctx.level.transform(), true);
    if (!o.get_component<engine::Shape>()) o.add_component<engine::Shape>().kind = engine::ShapeKind::None;
    return o;
}

}  // namespace

LevelBuilder level_builder(LevelMode mode, int index) {
    // Tested before the cast, because a negative index would become a huge unsigned one. Index 9
    // in Mission mode gives build_mission_level_10; index 10 gives nullptr.
    if (index < 0 || index >= 10) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    switch (mode) {
        case LevelMode::Mission:
            return kMissionBuilders[i];
        case LevelMode::Building:
            return kBuildingBuilders[i];
    }
    // Reached only when `mode` holds a number that is neither enumerator, as a cast from an int
    // can produce.
    return nullptr;
}

engine::Ref<engine::Transform> add_spawn(LevelContext& ctx, const std::string& name, Vector3 position,
                                         float yaw) {
    SceneObject& o = empty_object(name, {0, 0, 0}, &ctx.level);
    // Position and yaw are set after parenting and as world values, so the numbers a level passes
    // hold wherever its slot stands.
    o.transform().set_position(position);
    o.transform().set_euler_angles({0, yaw, 0});
    return o.transform();
}

float marker_radius(MarkerRole role) {
    switch (role) {
        case MarkerRole::OnFoot:
            return 1.5f;
        case MarkerRole::Truck:
            return 5.0f;
        case MarkerRole::Helicopter:
            return 6.0f;
    }
    return 1.5f;
}

engine::Ref<ReachMe> add_marker(LevelContext& ctx, const std::string& name, Vector3 position, MarkerRole role,
                                engine::Array<engine::Ref<SceneObject>> after_reached,
                                engine::Array<engine::Ref<SceneObject>> off_when_reached) {
    MarkerOptions options;
    options.name = name;
    options.canvas = &ctx.pointer_layer;
    // Vehicles are long boxes: an upright box volume standing on the base meets them wherever they enter.
    options.box_volume = role != MarkerRole::OnFoot;
    options.after_reached = std::move(after_reached);
    options.disable_on_reach = std::move(off_when_reached);
    options.resposible = ctx.holder;
    SceneObject& marker = adopt(ctx, build_marker(position, marker_radius(role), options));
    return marker.get_component<ReachMe>();
}

// Both lists grow in the same call, which keeps their indices paired; the order of calls is the
// order of the steps.
void add_objective(Objective& objectives, engine::Ref<ReachMe> marker, std::string instruction) {
    objectives.Directions.push_back(marker);
    objectives.Instruction.push_back(std::move(instruction));
}

SceneObject& add_fire(LevelContext& ctx, const std::string& name, Vector3 position, float size) {
    SceneObject& fire = adopt(ctx, build_fire(position, size));
    fire.set_name(name);
    return fire;
}

engine::Ref<engine::Director> add_cutscene(LevelContext& ctx, const std::string& name,
                                           const CutsceneOptions& options) {
    double seconds = options.seconds;
    if (!std::isfinite(seconds) || seconds < kMinCutscene || seconds > kMaxCutscene) {
        engine::console::warning("add_cutscene \"" + name + "\": a cut-scene lasts 6 to 15 s, not " +
                                 std::to_string(seconds));
        // A finite length goes to the nearer bound: 20 becomes 15 and 3 becomes 6. NaN and
        // infinity take the minimum instead, since clamp would hand NaN straight back.
        seconds = std::isfinite(seconds) ? std::clamp(seconds, kMinCutscene, kMaxCutscene) : kMinCutscene;
    }
    SceneObject& root = empty_object(name, {0, 0, 0}, &ctx.level);
    // Off before the director is added, so it first plays when StartCutscene switches it on.
    root.set_active(false);
    auto& director = root.add_component<engine::Director>(seconds);

    SceneObject& camera = empty_object(name + "Camera", {0, 0, 0}, &root);
    camera.set_tag("MainCamera");
    camera.add_component<engine::Camera>();
    if (!options.path.empty()) {
        // Puts the camera at the first key already, before the director has moved it. With an
        // empty path it stays at the origin.
        camera.transform().set_position(options.path.front().position);
        director.set_path(camera.transform(), options.path);
    }
    for (const CutsceneCue& cue : options.cues) {
        // The object's Ref and the flag are copied into the action, because `options` belongs to
        // the caller and may be gone when the cue fires. The Ref is resolved only then, and an
        // empty one is skipped.
        director.add_action(cue.at, [object = cue.object, show = cue.show] {
            if (SceneObject* o = object.get()) o->set_active(show);
        });
    }
    return director;
}

namespace {

// Every rig truck's arrow points at `target` (empty: hidden). Scene wiring run when a marker comes on or
// goes off; without a rig switcher there is no truck to point.
void point_truck_arrows(engine::Ref<engine::Transform> target) {
    // Looked up each time a marker switches, not while the level is built.
    PlayerBehaviourStatus* rigs = PlayerBehaviourStatus::Instance.get();
    if (!rigs) return;
    for (const auto& truck : rigs->_Truck.Trucks) {
        if (!truck.alive()) continue;
        if (TruckRescue* rescue = truck->get_component<TruckRescue>()) rescue->Target = target;
    }
}

}  // namespace

// `marker` must be a live Ref, as its object is used at once. The coins hang under the level and
// not under the marker, so the hooks below don't switch them.
void add_truck_leg(LevelContext& ctx, engine::Ref<ReachMe> marker, const std::vector<Vector3>& route) {
    build_coin_trail(route, 12, &ctx.level);
    Enable_Disable_Handler& hook = scene_hook(marker->object());
    hook.onEnable.subscribe([m = marker] { point_truck_arrows(m->transform()); });
    // Clears the target of every truck, whichever marker set it. With several truck legs in a
    // level, the next marker therefore has to come on after the previous one has gone off, or its
    // arrow is lost.
    hook.onDisable.subscribe([] { point_truck_arrows({}); });
}

engine::Ref<engine::MeshRenderer> add_hose(LevelContext& ctx, const std::string& name,
                                           const std::vector<Vector3>& points) {
    SceneObject& o = empty_object(name, {0, 0, 0}, &ctx.level);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    // A ribbon: two vertices across the hose at each point, a quad between consecutive points.
    constexpr float kHalfWidth = 0.1f;
    constexpr float kLift = 0.04f;  // just above the road tops, so it is never hidden by them
    std::vector<int> triangles;
    for (std::size_t i = 0; points.size() >= 2 && i < points.size(); ++i) {
        // The direction at a point runs from its previous to its next neighbour; the two ends use
        // their single segment. Consecutive quads thus share a vertex pair at a corner and leave
        // no gap.
        const Vector3 ahead = points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
        // Height is dropped so the ribbon lies flat across its width. For a hose running along +z,
        // `across` is (0.1, 0, 0), giving vertices 0.1 m to either side.
        Vector3 across =
            Vector3::cross(Vector3::up(), Vector3{ahead.x, 0, ahead.z}).normalized() * kHalfWidth;
        const Vector3 p{points[i].x, points[i].y + kLift, points[i].z};
        mesh->vertices.push_back(p - across);
        mesh->vertices.push_back(p + across);
        if (i == 0) continue;
        // Point i owns vertices 2i and 2i + 1. At i = 1 the triangles are 0, 2, 1 and 1, 2, 3,
        // both wound the same way so that the ribbon faces up.
        const int b = static_cast<int>(2 * i);
        triangles.insert(triangles.end(), {b - 2, b, b - 1, b - 1, b, b + 1});
    }
    mesh->set_triangles(std::move(triangles));
    mesh->recalculate_normals();
    o.add_component<engine::MeshFilter>().mesh = mesh;
    auto& renderer = o.add_component<engine::MeshRenderer>();
    renderer.materials.push_back(
        std::make_shared<engine::Material>("hose", engine::Color::from_rgba8(200, 40, 30)));
    renderer.set_enabled(false);
    return renderer;
}

// `center` is the middle of the object, not its base; the helpers below add half the height to a
// ground point. The collider sits on the object itself, so it turns with `yaw`.
SceneObject& add_prop(LevelContext& ctx, const std::string& name, engine::ShapeKind kind, Vector3 size,
                      engine::Color color, Vector3 center, float yaw, bool solid) {
    SceneObject& o = world_object(name, kind, size, color, {0, 0, 0}, &ctx.level);
    o.transform().set_position(center);
    o.transform().set_euler_angles({0, yaw, 0});
    if (solid) {
        o.add_component<engine::BoxCollider>(size, Vector3{0, 0, 0});
        put_on_layer(o, "Prop");
    }
    return o;
}

SceneObject& add_parked_truck(LevelContext& ctx, const std::string& name, Vector3 at, float yaw) {
    return add_prop(ctx, name, engine::ShapeKind::Box, {2.5f, 3, 8}, engine::Color::from_rgba8(200, 30, 30),
                    at + Vector3{0, 1.5f, 0}, yaw);
}

SceneObject& add_hydrant(LevelContext& ctx, const std::string& name, Vector3 at) {
    return add_prop(ctx, name, engine::ShapeKind::Cylinder, {0.5f, 0.9f, 0.5f},
                    engine::Color::from_rgba8(230, 200, 30), at + Vector3{0, 0.45f, 0});
}

SceneObject& add_person(LevelContext& ctx, const std::string& name, Vector3 at, engine::Color color) {
    return add_prop(ctx, name, engine::ShapeKind::Capsule, {0.6f, 1.8f, 0.6f}, color,
                    at + Vector3{0, 0.9f, 0});
}

// With the default height of 30 the centre is 21 m above `base`, and the column spans 6 to 36 m.
SceneObject& add_smoke(LevelContext& ctx, const std::string& name, Vector3 base, float height) {
    return add_prop(ctx, name, engine::ShapeKind::Capsule, {6, height, 6},
                    engine::Color::from_rgba8(90, 90, 96, 170), base + Vector3{0, 6 + height / 2, 0}, 0,
                    false);
}

// Members keep their world place and their own active flag. The list may be empty, with children
// parented to the group later.
SceneObject& add_group(LevelContext& ctx, const std::string& name,
                       std::initializer_list<SceneObject*> members) {
    SceneObject& group = empty_object(name, {0, 0, 0}, &ctx.level);
    for (SceneObject* m : members) m->transform().set_parent(&group.transform(), true);
    return group;
}

// Cues may be set before this call, as they hold Refs and don't depend on the parent. An object
// without a cue stays hidden unless it is switched on again afterwards, as level 10 does with its
// crew.
void attach_to_cutscene(engine::Ref<engine::Director> cutscene, std::initializer_list<SceneObject*> objects) {
    for (SceneObject* o : objects) {
        o->transform().set_parent(&cutscene->transform(), true);
        o->set_active(false);
    }
}

}  // namespace scenes::levels
