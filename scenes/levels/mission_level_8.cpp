// Mission Mode level 8: the library on Main Street is burning in its back room, and its readers wait across
// the street. The truck is on its way back from the depot; the firefighter drives to the library, walks
// round it to the back and puts the fire out.
//
// Route (town.h): from East Avenue by the depot north to Main Street, then west to the library; on foot
// round the library's west side to its back.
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
// The back room's fire, 2 m behind the library's back wall, and where he sprays it from.
constexpr Vector3 kBackFire{-64, 0, -52};
constexpr Vector3 kBackSpray{-64, 0, -60};

}  // namespace

void build_mission_level_8(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_8>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& parked = add_parked_truck(ctx, "LibraryTruck", kParked, 270);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_ByTheDepot", kByTheDepot, 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Pavement", kLibrary.curb, kLibrary.toward_building));

    add_fire(ctx, "LibraryFire", kBackFire, 2.5f);
    script.PipeRender.push_back(
        add_hose(ctx, "Hose",
                 {kParked + Vector3{2, 0, -1.25f}, {-70, 0, -6}, {-81, 0, -20}, {-81, 0, -56}, kBackSpray}));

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

    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_0_Library", kStop, MarkerRole::Truck, {parked.ref()});
    add_objective(o, to_fire, "Drive to the library fire on Main Street.");
    add_truck_leg(ctx, to_fire, {{120, 0, -100}, {120, 0, 0}, {-50, 0, 0}});
    add_objective(o, add_marker(ctx, "Marker_1_Spray", kBackSpray, MarkerRole::OnFoot),
                  "Walk round to the back and spray the fire.");

    // The opening: the truck by the depot, then along Main Street to the burning library.
    engine::SceneObject& smoke_seen = add_smoke(ctx, "OpeningSmoke", kLibrary.building_center);
    CutsceneOptions cut;
    cut.seconds = 10;
    cut.path = {
        {0, {135, 10, -125}, kByTheDepot},
        {4, {100, 40, -30}, {0, 0, 0}},
        {7, {0, 30, 20}, kLibrary.building_center},
        {10, {-40, 14, -70}, kBackFire + Vector3{0, 3, 0}},
    };
    engine::Ref<engine::Director> opening = add_cutscene(ctx, "OpeningCutscene", cut);
    attach_to_cutscene(opening, {&smoke_seen});
    smoke_seen.set_active(true);
    o.CutScene.push_back(opening);
}

}  // namespace scenes::levels
