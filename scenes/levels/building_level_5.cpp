// Building Mode level 5: a fire alarm at the school. The firefighter goes into the hall, finds the child left
// behind in the science classroom, carries her across the hall to the playground door and on to the
// ambulance at the gate.
//
// Plan (site origin at the hall's centre; x east, z north): the school spans x -18..18, z -10..10. The hall
// (x -6..6) runs its whole depth, with the front door in the south wall and the playground door in the north
// wall, both at x 0. Two classrooms lie on each side of it (split at z 0), each with a doorway into the hall
// at z -5 or z 5. The playground lies north, with the ambulance at its gate.
#include "game/missions/b_level_5.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;

constexpr engine::Vector3 kOrigin{320, 0, 360};
const Color kDesk = Color::from_rgba8(180, 140, 90);
const Color kBench = Color::from_rgba8(120, 80, 50);

}  // namespace

void build_building_level_5(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_5>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The school.
    add_floor(site, "Playground", {-26, -22}, {26, 32}, Color::from_rgba8(110, 110, 116), 0.006f);
    add_floor(site, "HallFloor", {-6, -10}, {6, 10}, Color::from_rgba8(170, 130, 80));
    add_outer_walls(site, "School", {-18, -10}, {18, 10}, {.south = {{18}}, .north = {{18}}});
    add_wall(site, "HallWest", {-6, -10}, {-6, 10}, {{5}, {15}});
    add_wall(site, "HallEast", {6, -10}, {6, 10}, {{5}, {15}});
    add_wall(site, "WestClassrooms", {-18, 0}, {-6, 0});
    add_wall(site, "EastClassrooms", {6, 0}, {18, 0});
    add_roof(site, "Roof", {-18, -10}, {18, 10});
    // Benches in the hall leave an aisle down the middle.
    for (float z : {-3.0f, 0.0f, 3.0f}) {
        add_furniture(site, "BenchWest", {-3.2f, z}, {3, 0.5f, 0.6f}, kBench);
        add_furniture(site, "BenchEast", {3.2f, z}, {3, 0.5f, 0.6f}, kBench);
    }
    // Desks in the classrooms.
    for (float x : {-14.0f, -10.0f, 10.0f, 14.0f})
        for (float z : {-6.5f, 3.5f}) add_furniture(site, "Desk", {x, z}, {2, 0.8f, 1}, kDesk);
    add_furniture(site, "LabBench", {16, 8}, {1, 1, 3}, Color::from_rgba8(60, 60, 70));
    add_prop(ctx, "Smoke", engine::ShapeKind::Capsule, {5, 14, 5}, Color::from_rgba8(80, 80, 86, 170),
             site.at(12, 5, 12), 0, false);

    engine::SceneObject& lying = add_casualty(site, "Child", {12.5f, 7}, 90);
    engine::SceneObject& carried = add_carried(site, "CarriedChild");
    engine::SceneObject& safe = add_rescued(site, "RescuedChild", {7, 26.5f}, 180);
    add_ambulance(site, "Ambulance", {10, 24}, 0);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Street", site.at(0, -16), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Hall", site.at(3, -6), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Classroom", site.at(10, 5.2f), 270));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_Playground", site.at(0, 13), 0));

    add_objective(o, add_marker(ctx, "Marker_0_Hall", site.at(0, -7), MarkerRole::OnFoot),
                  "Go into the school hall.");
    add_objective(o,
                  add_marker(ctx, "Marker_1_Child", site.at(12.5f, 7), MarkerRole::OnFoot, {carried.ref()},
                             {lying.ref()}),
                  "Find the child left in the science classroom.");
    add_objective(o, add_marker(ctx, "Marker_2_PlaygroundDoor", site.at(0, 7.5f), MarkerRole::OnFoot),
                  "Carry her across the hall to the playground door.");
    add_objective(o,
                  add_marker(ctx, "Marker_3_Ambulance", site.at(6.5f, 24), MarkerRole::OnFoot, {safe.ref()},
                             {carried.ref()}),
                  "Carry the child to the ambulance at the gate.");
}

}  // namespace scenes::levels
