// Building Mode level 4: a warehouse full of smoke. The firefighter goes in by the side door, finds the
// injured worker between the rows of shelves and carries him out through the loading bay to the ambulance.
//
// Plan (site origin at the warehouse's centre; x east, z north): the hall spans x -20..20, z -12..12, side
// door in the south wall at x -14, loading bay (5 m wide) in the north wall at x 12. Four rows of shelves run
// north-south at x -8, -2, 4 and 10 from z -8 to 6, with aisles between them and open ends at both sides.
#include "game/missions/b_level_4.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;

constexpr engine::Vector3 kOrigin{320, 0, 180};
const Color kShelf = Color::from_rgba8(60, 90, 150);
const Color kCrate = Color::from_rgba8(170, 120, 60);

}  // namespace

void build_building_level_4(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_4>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The warehouse.
    add_floor(site, "Yard", {-30, -26}, {30, 28}, Color::from_rgba8(96, 96, 100), 0.006f);
    add_floor(site, "HallFloor", {-20, -12}, {20, 12}, Color::from_rgba8(130, 130, 120));
    add_outer_walls(site, "Hall", {-20, -12}, {20, 12}, {.south = {{6}}, .north = {{32, 5}}}, 6);
    add_roof(site, "Roof", {-20, -12}, {20, 12}, 6);
    for (int i = 0; i < 4; ++i) {
        const float x = -8.0f + 6.0f * static_cast<float>(i);
        add_furniture(site, "Shelves_" + std::to_string(i + 1), {x, -1}, {1.2f, 3, 14}, kShelf);
    }
    add_furniture(site, "Crates_1", {-16, 6}, {2.4f, 1.6f, 2.4f}, kCrate);
    add_furniture(site, "Crates_2", {16, -6}, {2.4f, 1.6f, 2.4f}, kCrate);
    add_furniture(site, "Pallet", {1, 9}, {2, 1, 1.6f}, kCrate);
    add_prop(ctx, "Smoke", engine::ShapeKind::Capsule, {6, 16, 6}, Color::from_rgba8(80, 80, 86, 170),
             site.at(4, 0, 14), 0, false);

    engine::SceneObject& lying = add_casualty(site, "Worker", {7, 0}, 0);
    engine::SceneObject& carried = add_carried(site, "CarriedWorker");
    engine::SceneObject& safe = add_rescued(site, "RescuedWorker", {14, 19}, 180);
    add_ambulance(site, "Ambulance", {18.5f, 16}, 90);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Yard", site.at(-14, -18), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_SideDoor", site.at(-16, -7), 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Aisle", site.at(7, 3), 0));

    add_objective(o, add_marker(ctx, "Marker_0_SideDoor", site.at(-14, -9), MarkerRole::OnFoot),
                  "Go in through the warehouse side door.");
    add_objective(
        o,
        add_marker(ctx, "Marker_1_Worker", site.at(7, 0), MarkerRole::OnFoot, {carried.ref()}, {lying.ref()}),
        "Find the injured worker among the shelves.");
    add_objective(o,
                  add_marker(ctx, "Marker_2_LoadingBay", site.at(12, 16), MarkerRole::OnFoot, {safe.ref()},
                             {carried.ref()}),
                  "Carry him out through the loading bay.");
}

}  // namespace scenes::levels
