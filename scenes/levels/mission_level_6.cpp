// Mission Mode level 6: the garage on Centre Avenue is burning while the truck is out in the north of the
// town. The firefighter drives down to the garage and puts the fire out.
//
// Route (town.h): from West Avenue north to North Street, east to Centre Avenue, south to the garage.
#include "game/missions/level_6.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kGarage;

constexpr Vector3 kOnPatrol{-120, 0, 96};                         // on West Avenue, heading north
constexpr Vector3 kStop = kGarage.truck_stop + Vector3{0, 0, 6};  // coming south down Centre Avenue
constexpr Vector3 kParked = kGarage.truck_stop + Vector3{0, 0, -4};

}  // namespace

void build_mission_level_6(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_6>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& parked = add_parked_truck(ctx, "GarageTruck", kParked, 180);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_OnPatrol", kOnPatrol, 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Pavement", kGarage.curb, kGarage.toward_building));

    add_fire(ctx, "GarageFire", kGarage.fire, 3);
    add_smoke(ctx, "Smoke", kGarage.building_center);
    // Cars waiting for repair on the forecourt, north of the walk to the fire.
    add_prop(ctx, "ParkedCar", engine::ShapeKind::Box, {1.8f, 1.4f, 4.2f}, Color::from_rgba8(70, 90, 160),
             {14, 0.7f, -70}, 0);
    add_prop(ctx, "ParkedCar", engine::ShapeKind::Box, {1.8f, 1.4f, 4.2f}, Color::from_rgba8(160, 160, 150),
             {17, 0.7f, -70}, 0);
    script.PipeRender.push_back(
        add_hose(ctx, "Hose", {kParked + Vector3{1.25f, 0, 2}, {6, 0, -81}, kGarage.spray}));

    add_objective(o, add_marker(ctx, "Marker_0_Garage", kStop, MarkerRole::Truck, {parked.ref()}),
                  "Drive to the garage fire on Centre Avenue.");
    add_objective(o, add_marker(ctx, "Marker_1_Spray", kGarage.spray, MarkerRole::OnFoot),
                  "Walk to the fire, then turn and spray it.");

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
