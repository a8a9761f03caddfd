// Building Mode level 2: a fire in an office block. The firefighter goes in at the lobby, finds the worker
// trapped in the archive at the far end of the corridor, carries him back along the corridor to the fire
// exit at its west end and out to the ambulance.
//
// Plan (site origin at the block's centre; x east, z north): the block spans x -15..15, z -10..10, with a
// corridor from west to east between z -2 and 2. South of it: the lobby (x -15..-5, front door in the south
// wall at x -10) and two offices; north of it: the meeting room (x -15..0) and the archive (x 0..15, doorway
// at x 12). The fire exit is in the west wall at the corridor's end; the ambulance waits west of it.
#include "game/missions/b_level_2.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;

constexpr engine::Vector3 kOrigin{320, 0, -180};
const Color kDesk = Color::from_rgba8(150, 120, 90);
const Color kShelf = Color::from_rgba8(110, 110, 120);

}  // namespace

void build_building_level_2(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_2>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The office block.
    add_floor(site, "CarPark", {-36, -24}, {24, 20}, Color::from_rgba8(96, 96, 100), 0.006f);
    add_floor(site, "OfficeFloor", {-15, -10}, {15, 10}, Color::from_rgba8(120, 130, 150));
    add_outer_walls(site, "Block", {-15, -10}, {15, 10}, {.south = {{5}}, .west = {{10}}});
    add_wall(site, "CorridorSouth", {-15, -2}, {15, -2}, {{5}, {15}, {25}});
    add_wall(site, "CorridorNorth", {-15, 2}, {15, 2}, {{7.5f}, {27}});
    add_wall(site, "LobbyWall", {-5, -10}, {-5, -2});
    add_wall(site, "OfficeWall", {5, -10}, {5, -2});
    add_wall(site, "ArchiveWall", {0, 2}, {0, 10});
    add_roof(site, "Roof", {-15, -10}, {15, 10});
    add_furniture(site, "Reception", {-7, -8.5f}, {3, 1.1f, 1}, kDesk);
    add_furniture(site, "Desk_1", {-1, -7}, {2.4f, 0.8f, 1.2f}, kDesk);
    add_furniture(site, "Desk_2", {10, -7}, {2.4f, 0.8f, 1.2f}, kDesk);
    add_furniture(site, "MeetingTable", {-8, 6.5f}, {5, 0.8f, 2}, kDesk);
    add_furniture(site, "Shelf_1", {3, 6}, {0.8f, 2, 5}, kShelf);
    add_furniture(site, "Shelf_2", {6, 8.8f}, {4, 2, 0.8f}, kShelf);
    add_furniture(site, "Shelf_3", {13.8f, 7.5f}, {0.8f, 2, 4}, kShelf);
    add_prop(ctx, "Smoke", engine::ShapeKind::Capsule, {5, 14, 5}, Color::from_rgba8(80, 80, 86, 170),
             site.at(8, 6, 11), 0, false);

    // The worker, in the archive, then in his arms, then safe by the ambulance.
    engine::SceneObject& lying = add_casualty(site, "Worker", {8, 6.5f}, 0);
    engine::SceneObject& carried = add_carried(site, "CarriedWorker");
    engine::SceneObject& safe = add_rescued(site, "RescuedWorker", {-25, 8}, 90);
    add_ambulance(site, "Ambulance", {-28, 6}, 0);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_CarPark", site.at(-10, -17), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Lobby", site.at(-7.5f, -5), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Archive", site.at(10.5f, 4), 270));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_FireExit", site.at(-18, 0), 270));

    add_objective(o, add_marker(ctx, "Marker_0_Lobby", site.at(-10, -6.5f), MarkerRole::OnFoot),
                  "Go into the office lobby.");
    add_objective(o,
                  add_marker(ctx, "Marker_1_Worker", site.at(8, 6.5f), MarkerRole::OnFoot, {carried.ref()},
                             {lying.ref()}),
                  "Find the worker trapped in the archive.");
    add_objective(o, add_marker(ctx, "Marker_2_FireExit", site.at(-12, 0), MarkerRole::OnFoot),
                  "Carry him down the corridor to the fire exit.");
    add_objective(o,
                  add_marker(ctx, "Marker_3_Ambulance", site.at(-24, 5), MarkerRole::OnFoot, {safe.ref()},
                             {carried.ref()}),
                  "Carry the worker to the ambulance.");
}

}  // namespace scenes::levels
