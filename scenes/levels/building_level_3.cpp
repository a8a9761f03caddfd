// Building Mode level 3: smoke in a block of flats. The firefighter goes along the corridor to a locked
// flat, breaks its door with the axe, carries the old man from its bedroom out to the ambulance, goes back
// in to the flat across the corridor, carries the woman from its kitchen out too, and the closing cut-scene
// shows them safe. Both carries start in the corridor by the broken door (Positions[2]).
//
// Plan (site origin at the block's centre; x east, z north): the block spans x -16..16, z -9..9, entrance in
// the west wall at z 0 into the lobby (x -16..-4). A corridor runs east from the lobby between z -2 and 2.
// Flat A (south, x -4..8) has the locked door at x 2 and its bedroom east of a wall at x 3; flat B (north,
// x -4..8) has an open doorway at x 5 and its kitchen west of a wall at x 2. The ambulance waits west of the
// entrance.
#include "game/missions/b_level_3.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;

constexpr engine::Vector3 kOrigin{320, 0, 0};
const Color kWood = Color::from_rgba8(120, 80, 50);

}  // namespace

void build_building_level_3(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_3>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The block of flats.
    add_floor(site, "Yard", {-36, -20}, {24, 20}, Color::from_rgba8(96, 96, 100), 0.006f);
    add_floor(site, "Hallway", {-16, -9}, {16, 9}, Color::from_rgba8(140, 120, 100));
    add_outer_walls(site, "Block", {-16, -9}, {16, 9}, {.west = {{9}}});
    add_wall(site, "CorridorSouth", {-4, -2}, {16, -2}, {{6}});
    add_wall(site, "CorridorNorth", {-4, 2}, {16, 2}, {{9}});
    add_wall(site, "FlatAWest", {-4, -9}, {-4, -2});
    add_wall(site, "FlatBWest", {-4, 2}, {-4, 9});
    add_wall(site, "FlatAEast", {8, -9}, {8, -2});
    add_wall(site, "FlatBEast", {8, 2}, {8, 9});
    add_wall(site, "BedroomWall", {3, -9}, {3, -2}, {{3.5f}});
    add_wall(site, "KitchenWall", {2, 2}, {2, 9}, {{4.5f}});
    add_roof(site, "Roof", {-16, -9}, {16, 9});
    add_furniture(site, "Sofa", {-2.8f, -6}, {1, 0.9f, 2.4f}, Color::from_rgba8(70, 90, 130));
    add_furniture(site, "Bed", {6.8f, -7.2f}, {1.6f, 0.6f, 2.2f}, Color::from_rgba8(230, 230, 240));
    add_furniture(site, "KitchenCounter", {-1, 8.3f}, {5, 0.9f, 0.8f}, Color::from_rgba8(160, 160, 150));
    add_furniture(site, "Mailboxes", {-15.4f, -6}, {0.6f, 1.6f, 3}, Color::from_rgba8(90, 90, 100));

    // The locked door of flat A, broken by the axe scene.
    AxeDoorOptions door_options;
    door_options.name = "FlatADoor";
    door_options.size = {kDoorway, kLintel, 0.12f};
    const AxeDoor door = build_axe_door(site.at(2, -2), 180, door_options, &ctx.level);
    place_axe_camera(door, 2.2f, 3.4f);
    script.AxeAnim = door.axe_scene;
    script.Door = door.door;

    // The two people: where they lie, in his arms, and safe by the ambulance.
    engine::SceneObject& old_man = add_casualty(site, "OldMan", {5.5f, -5.5f}, 0);
    engine::SceneObject& carried_man = add_carried(site, "CarriedOldMan");
    engine::SceneObject& safe_man = add_rescued(site, "RescuedOldMan", {-24, -7.5f}, 90);
    engine::SceneObject& woman = add_casualty(site, "Woman", {-1.5f, 5}, 90);
    engine::SceneObject& carried_woman = add_carried(site, "CarriedWoman");
    engine::SceneObject& safe_woman = add_rescued(site, "RescuedWoman", {-24, 3}, 90);
    engine::SceneObject& ambulance = add_ambulance(site, "Ambulance", {-27.5f, -2}, 0);

    // Spawn points; entry 2 serves both carries.
    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Entrance", site.at(-21, 0), 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_FlatA", site.at(1.5f, -4.5f), 180));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Corridor", site.at(-1, 0), 270));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_Street", site.at(-20, -3.5f), 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_4_FlatB", site.at(6, 6.5f), 270));

    add_objective(o, add_marker(ctx, "Marker_0_LockedDoor", site.at(2, 0.4f), MarkerRole::OnFoot),
                  "Go along the corridor to the locked flat.");
    add_objective(o,
                  add_marker(ctx, "Marker_1_OldMan", site.at(5.5f, -5.5f), MarkerRole::OnFoot,
                             {carried_man.ref()}, {old_man.ref()}),
                  "Find the old man in the bedroom.");
    add_objective(o,
                  add_marker(ctx, "Marker_2_Ambulance", site.at(-23.5f, -5), MarkerRole::OnFoot,
                             {safe_man.ref()}, {carried_man.ref()}),
                  "Carry him out to the ambulance.");
    add_objective(o, add_marker(ctx, "Marker_3_FlatB", site.at(5, 4), MarkerRole::OnFoot),
                  "Go back in to the flat across the corridor.");
    add_objective(o,
                  add_marker(ctx, "Marker_4_Woman", site.at(-1.5f, 5), MarkerRole::OnFoot,
                             {carried_woman.ref()}, {woman.ref()}),
                  "Find the woman in the kitchen.");
    add_objective(o,
                  add_marker(ctx, "Marker_5_Ambulance", site.at(-23.5f, 1), MarkerRole::OnFoot,
                             {safe_woman.ref()}, {carried_woman.ref()}),
                  "Carry her out to the ambulance.");

    // The closing: the two of them safe by the ambulance, then up over the block.
    CutsceneOptions cut;
    cut.seconds = 9;
    cut.path = {
        {0, site.at(-21, -10, 2.5f), ambulance.transform().position()},
        {4, site.at(-18, 6, 4), site.at(-24, -2, 1)},
        {9, site.at(-6, 24, 22), site.at(0, 0, 2)},
    };
    o.CutScene.push_back(add_cutscene(ctx, "ClosingCutscene", cut));
}

}  // namespace scenes::levels
