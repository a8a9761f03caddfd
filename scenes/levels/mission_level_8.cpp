// Mission Mode level 8: the library on Main Street is burning and its readers wait across the street. The
// truck is on its way back from the depot; the firefighter drives to the library and puts the fire out.
//
// Route (town.h): from East Avenue by the depot north to Main Street, then west to the library.
#include "game/missions/level_8.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kLibrary;

constexpr Vector3 kByTheDepot{120, 0, -110};                       // on East Avenue, heading north
constexpr Vector3 kStop = kLibrary.truck_stop + Vector3{6, 0, 0};  // coming west along Main Street
constexpr Vector3 kParked = kLibrary.truck_stop + Vector3{-4, 0, 0};
constexpr Vector3 kReaders{-80, 0, 12};  // across Main Street from the library

}  // namespace

void build_mission_level_8(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_8>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& parked = add_parked_truck(ctx, "LibraryTruck", kParked, 270);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_ByTheDepot", kByTheDepot, 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Pavement", kLibrary.curb, kLibrary.toward_building));

    add_fire(ctx, "LibraryFire", kLibrary.fire, 2.5f);
    script.PipeRender.push_back(
        add_hose(ctx, "Hose", {kParked + Vector3{2, 0, -1.25f}, {-65, 0, -6}, kLibrary.spray}));

    // The readers who got out, and the smoke over the library, from the moment the call is out.
    engine::SceneObject& outside =
        add_group(ctx, "ReadersAndSmoke", {&add_smoke(ctx, "Smoke", kLibrary.building_center)});
    const Color colors[] = {Color::from_rgba8(90, 60, 140), Color::from_rgba8(200, 120, 60),
                            Color::from_rgba8(60, 150, 150), Color::from_rgba8(180, 180, 80),
                            Color::from_rgba8(120, 80, 60)};
    for (int i = 0; i < 5; ++i) {
        const float f = static_cast<float>(i);
        add_person(ctx, "Reader", kReaders + Vector3{1.4f * f, 0, static_cast<float>(i % 2) * 1.2f},
                   colors[i])
            .transform()
            .set_parent(&outside.transform(), true);
    }
    outside.set_active(false);
    o.FirstActiveObject = outside.ref();

    add_objective(o, add_marker(ctx, "Marker_0_Library", kStop, MarkerRole::Truck, {parked.ref()}),
                  "Drive to the library fire on Main Street.");
    add_objective(o, add_marker(ctx, "Marker_1_Spray", kLibrary.spray, MarkerRole::OnFoot),
                  "Walk to the fire, then turn and spray it.");

    // The opening: the truck by the depot, then along Main Street to the burning library.
    engine::SceneObject& smoke_seen = add_smoke(ctx, "OpeningSmoke", kLibrary.building_center);
    CutsceneOptions cut;
    cut.seconds = 10;
    cut.path = {
        {0, {135, 10, -125}, kByTheDepot},
        {4, {100, 40, -30}, {0, 0, 0}},
        {7, {0, 30, 20}, kLibrary.building_center},
        {10, {-50, 8, 14}, kLibrary.fire + Vector3{0, 3, 0}},
    };
    engine::Ref<engine::Director> opening = add_cutscene(ctx, "OpeningCutscene", cut);
    attach_to_cutscene(opening, {&smoke_seen});
    smoke_seen.set_active(true);
    o.CutScene.push_back(opening);
}

}  // namespace scenes::levels
