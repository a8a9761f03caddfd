// Mission Mode level 6: the garage on Centre Avenue is burning, with fuel stored inside, while the truck is
// out in the north of the town. The firefighter drives down to Main Street, parks clear of the garage in
// case the fuel goes up, walks down Centre Avenue with the hose and puts the fire out.
//
// Route (town.h): from the north of West Avenue south to Main Street, then east to the corner of Centre
// Avenue; on foot south across Centre Avenue to the garage.
#include "game/missions/level_6.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kGarage;

constexpr Vector3 kOnPatrol{-120, 0, 110};  // on West Avenue, heading south
constexpr Vector3 kStop{-20, 0, 0};         // on Main Street, coming east, short of Centre Avenue
constexpr Vector3 kParked{-10, 0, 0};
constexpr Vector3 kGetOut{-12, 0, -9};  // the pavement south of Main Street

}  // namespace

void build_mission_level_6(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_6>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& parked = add_parked_truck(ctx, "GarageTruck", kParked, 90);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_OnPatrol", kOnPatrol, 180));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Pavement", kGetOut, 160));

    add_fire(ctx, "GarageFire", kGarage.fire, 3);
    add_smoke(ctx, "Smoke", kGarage.building_center);
    // Cars waiting for repair on the forecourt, north of the walk to the fire.
    add_prop(ctx, "ParkedCar", engine::ShapeKind::Box, {1.8f, 1.4f, 4.2f}, Color::from_rgba8(70, 90, 160),
             {14, 0.7f, -70}, 0);
    add_prop(ctx, "ParkedCar", engine::ShapeKind::Box, {1.8f, 1.4f, 4.2f}, Color::from_rgba8(160, 160, 150),
             {17, 0.7f, -70}, 0);
    script.PipeRender.push_back(
        add_hose(ctx, "Hose",
                 {kParked + Vector3{0, 0, -1.25f}, {-8, 0, -8}, {6, 0, -40}, {8, 0, -75}, kGarage.spray}));

    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_0_Garage", kStop, MarkerRole::Truck, {parked.ref()});
    add_objective(o, to_fire, "Drive to Main Street, clear of the garage.");
    add_truck_leg(ctx, to_fire, {{-120, 0, 100}, {-120, 0, 0}, {-30, 0, 0}});
    add_objective(o, add_marker(ctx, "Marker_1_Spray", kGarage.spray, MarkerRole::OnFoot),
                  "Walk down to the garage and spray the fire.");

    // The opening: the truck out on West Avenue, then over the town to the smoke over the garage.
    CutsceneOptions cut;
    cut.seconds = 10;
    cut.path = {
        {0, {-135, 12, 80}, kOnPatrol},
        {4, {-80, 50, 20}, {0, 0, -40}},
        {7, {-20, 30, -50}, kGarage.building_center},
        {10, {-12, 10, -92}, kGarage.fire + Vector3{0, 3, 0}},
    };
    o.CutScene.push_back(add_cutscene(ctx, "OpeningCutscene", cut));
}

}  // namespace scenes::levels
