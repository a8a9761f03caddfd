// Building Mode level 9: smoke in a care home. The firefighter carries a resident from the west ward along
// the corridors and out of the garden door to a bench in the garden, walks round the building to its east
// door, goes up the outside ramp to the day room upstairs and carries a second resident down the ramp and
// round to the front door, then out to the ambulance.
//
// Plan (site origin at the home's centre; x east, z north): the home spans x -20..20, z -12..12. Two
// corridors cross at its centre, one east-west (z -2..2) and one north-south (x -2..2). The front door is in
// the south wall at x 0, the garden door in the west wall and the east door in the east wall, both at z 0.
// The west ward (south-west) opens onto the north-south corridor at z -7, the office (south-east) onto the
// east-west corridor at x 11, the north ward (north-west) at x -11, and the lounge (north-east) onto the
// north-south corridor at z 7. Upstairs, over the lounge (x 2..20, z 2..12, its floor the roof at 3.2 m),
// lies the day room, with its door in the east wall at z 4 onto a landing; the ramp runs down from the
// landing along the east wall to the ground at z -14. The garden lies west, the ambulance waits south of the
// front door.
#include "game/missions/b_level_9.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector2;

constexpr engine::Vector3 kOrigin{-320, 0, 180};
// Right over the lounge's table, so nobody below can reach up into the marker through the floor.
constexpr Vector2 kUpstairsResident{14, 7};
const Color kBed = Color::from_rgba8(230, 230, 240);
const Color kWood = Color::from_rgba8(120, 80, 50);

}  // namespace

void build_building_level_9(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_9>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The care home.
    add_floor(site, "Garden", {-40, -30}, {34, 26}, Color::from_rgba8(86, 140, 70), 0.006f);
    add_floor(site, "HomeFloor", {-20, -12}, {20, 12}, Color::from_rgba8(180, 170, 150));
    add_outer_walls(site, "Home", {-20, -12}, {20, 12}, {.south = {{20}}, .west = {{12}}, .east = {{12}}});
    add_wall(site, "WestWardNorth", {-20, -2}, {-2, -2});
    add_wall(site, "OfficeNorth", {2, -2}, {20, -2}, {{9}});
    add_wall(site, "NorthWardSouth", {-20, 2}, {-2, 2}, {{9}});
    add_wall(site, "LoungeSouth", {2, 2}, {20, 2});
    add_wall(site, "WestWardEast", {-2, -12}, {-2, -2}, {{5}});
    add_wall(site, "OfficeWest", {2, -12}, {2, -2});
    add_wall(site, "NorthWardEast", {-2, 2}, {-2, 12});
    add_wall(site, "LoungeWest", {2, 2}, {2, 12}, {{5}});
    add_roof(site, "Roof", {-20, -12}, {20, 12});
    // The day room upstairs, its landing and the ramp down to the ground.
    constexpr float kUp = kWallHeight;
    add_wall(site, "DayRoomSouth", {2, 2}, {20, 2}, {}, kWallHeight, kUp);
    add_wall(site, "DayRoomWestWall", {2, 2}, {2, 12}, {}, kWallHeight, kUp);
    add_wall(site, "DayRoomNorth", {2, 12}, {20, 12}, {}, kWallHeight, kUp);
    add_wall(site, "DayRoomEast", {20, 2}, {20, 12}, {{2}}, kWallHeight, kUp);
    add_roof(site, "DayRoomRoof", {2, 2}, {20, 12}, 2 * kUp);
    add_block(site, "Landing", {20.15f, -2}, {23.35f, 6.5f}, kUp, Color::from_rgba8(150, 146, 140),
              kUp - 0.3f);
    add_wall(site, "LandingRailEast", {23.35f, -2}, {23.35f, 6.5f}, {}, 1, kUp);
    add_wall(site, "LandingRailNorth", {20.15f, 6.5f}, {23.35f, 6.5f}, {}, 1, kUp);
    add_wall(site, "LandingRailWest", {20, -2}, {20, 2}, {}, 1, kUp);
    add_ramp(site, "Ramp", {21.75f, -14}, {21.75f, -2}, 0, kUp, kDoorway, true, true);
    add_furniture(site, "Armchair", {16, 10}, {1, 1, 1}, Color::from_rgba8(140, 60, 60), 0, kUp);
    for (float x : {-17.0f, -13.0f, -9.0f})
        add_furniture(site, "WardBed", {x, -10}, {1.6f, 0.6f, 2.2f}, kBed);
    for (float x : {-17.0f, -13.0f}) add_furniture(site, "NorthBed", {x, 10}, {1.6f, 0.6f, 2.2f}, kBed);
    add_furniture(site, "OfficeDesk", {11, -8}, {3, 0.8f, 1.4f}, kWood);
    add_furniture(site, "LoungeTable", {14, 7}, {2.4f, 0.75f, 2.4f}, kWood);
    add_furniture(site, "GardenBench", {-32, 8}, {2.4f, 0.5f, 0.8f}, kWood);
    add_furniture(site, "Hedge", {-30, -8}, {1, 1.4f, 12}, Color::from_rgba8(40, 100, 40));

    engine::SceneObject& resident_1 = add_casualty(site, "Resident_1", {-12, -6}, 90);
    engine::SceneObject& carried_1 = add_carried(site, "CarriedResident_1");
    engine::SceneObject& safe_1 = add_rescued(site, "RescuedResident_1", {-33.5f, 6.5f}, 90);
    engine::SceneObject& resident_2 = add_casualty(site, "Resident_2", kUpstairsResident, 0, kUp);
    engine::SceneObject& carried_2 = add_carried(site, "CarriedResident_2");
    engine::SceneObject& safe_2 = add_rescued(site, "RescuedResident_2", {7, -24.5f}, 180);
    add_ambulance(site, "Ambulance", {10, -22}, 0);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_FrontPath", site.at(0, -18), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Corridor", site.at(0, -5), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_WestWard", site.at(-9, -6), 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_GardenDoor", site.at(-23.5f, 0), 270));
    o.Positions.push_back(add_spawn(ctx, "Spawn_4_Garden", site.at(-27, 3), 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_5_EastDoor", site.at(14, 0.5f), 270));
    o.Positions.push_back(add_spawn(ctx, "Spawn_6_DayRoom", site.at(11, 7, kUp), 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_7_FrontPath", site.at(2, -15), 180));

    add_objective(o, add_marker(ctx, "Marker_0_FrontDoor", site.at(0, -8), MarkerRole::OnFoot),
                  "Go in at the care home's front door.");
    add_objective(o,
                  add_marker(ctx, "Marker_1_Resident", site.at(-12, -6), MarkerRole::OnFoot,
                             {carried_1.ref()}, {resident_1.ref()}),
                  "Find the resident in the west ward.");
    add_objective(o, add_marker(ctx, "Marker_2_GardenDoor", site.at(-17, 0), MarkerRole::OnFoot),
                  "Carry her along the corridor to the garden door.");
    add_objective(o,
                  add_marker(ctx, "Marker_3_Bench", site.at(-30, 5), MarkerRole::OnFoot, {safe_1.ref()},
                             {carried_1.ref()}),
                  "Carry her to the bench in the garden.");
    add_objective(o, add_marker(ctx, "Marker_4_EastDoor", site.at(17, 0), MarkerRole::OnFoot),
                  "Go round the building to its east door.");
    add_objective(o,
                  add_marker(ctx, "Marker_5_Resident", site.at(kUpstairsResident.x, kUpstairsResident.y, kUp),
                             MarkerRole::OnFoot, {carried_2.ref()}, {resident_2.ref()}),
                  "Go up the ramp to the resident in the day room.");
    add_objective(o, add_marker(ctx, "Marker_6_FrontDoor", site.at(0, -9.5f), MarkerRole::OnFoot),
                  "Carry him down the ramp to the front door.");
    add_objective(o,
                  add_marker(ctx, "Marker_7_Ambulance", site.at(6, -22), MarkerRole::OnFoot, {safe_2.ref()},
                             {carried_2.ref()}),
                  "Carry him out to the ambulance.");
}

}  // namespace scenes::levels
