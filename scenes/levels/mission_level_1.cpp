// Mission Mode level 1: the bakery on Main Street is burning. The firefighter walks to his truck in the
// station yard, drives to the bakery, takes the hose from the hydrant, puts the fire out, walks back to the
// truck and drives it home to the station.
//
// Route (town.h): station yard, South Street east, Centre Avenue north, Main Street east to the bakery;
// back east along Main Street, East Avenue south, South Street west into the yard.
#include "game/missions/level_1.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kBakery;
using town::kStation;

constexpr Vector3 kTruckDoor{-89.5f, 0, -102};  // beside the parked truck, on the driver's side
constexpr Vector3 kStationBay = kStation.truck_bays[2];
constexpr Vector3 kStopAtBakery = kBakery.truck_stop + Vector3{-6, 0, 0};  // the truck marker on Main Street
constexpr Vector3 kParkedAtFire = kBakery.truck_stop + Vector3{4, 0, 0};   // where it stands while he works
constexpr Vector3 kGetOut{36, 0, -8};  // on the pavement west of the truck
constexpr Vector3 kHydrant{44, 0, -11};
constexpr Vector3 kHoseReel{44, 0, -8};  // the marker by the hydrant where he takes the hose
constexpr Vector3 kBackToTruck{56, 0, -7.5f};

}  // namespace

void build_mission_level_1(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_1>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    // The truck waits in its bay until he gets in; at the bakery it stays parked while he works.
    engine::SceneObject& station_truck =
        add_parked_truck(ctx, "StationTruck", kStationBay, town::kStationTruckYaw);
    engine::SceneObject& bakery_truck = add_parked_truck(ctx, "BakeryTruck", kParkedAtFire, 90);
    bakery_truck.set_active(false);

    // Spawn points; entry 3 is never read.
    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Station", kStation.firefighter, 100));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_TruckBay", kStationBay, town::kStationTruckYaw));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Pavement", kGetOut, 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_Unused", kGetOut + Vector3{0, 0, -4}, 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_4_LeaveBakery", kParkedAtFire, 90));

    // The fire, the hydrant and the hose, which is laid out once he takes it.
    engine::SceneObject& fire = add_fire(ctx, "BakeryFire", kBakery.fire, 2);
    add_hydrant(ctx, "Hydrant", kHydrant);
    engine::Ref<engine::MeshRenderer> hose =
        add_hose(ctx, "WaterPipe", {kHydrant, kHoseReel, {48, 0, -10}, kBakery.spray});
    hose->set_enabled(true);
    hose->object().set_active(false);
    script.WaterPipe = hose->object().ref();
    script.Fire = fire.ref();

    // Objectives 0..5 with what each says.
    add_objective(
        o, add_marker(ctx, "Marker_0_Truck", kTruckDoor, MarkerRole::OnFoot, {}, {station_truck.ref()}),
        "Walk to the fire truck in the station yard.");
    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_1_Bakery", kStopAtBakery, MarkerRole::Truck, {bakery_truck.ref()});
    add_objective(o, to_fire, "Drive to the bakery fire on Main Street.");
    add_truck_leg(ctx, to_fire, {{-88, 0, -120}, {0, 0, -120}, {0, 0, 0}, {40, 0, 0}});
    add_objective(o,
                  add_marker(ctx, "Marker_2_Hydrant", kHoseReel, MarkerRole::OnFoot, {hose->object().ref()}),
                  "Walk to the hydrant and take the hose.");
    add_objective(o, add_marker(ctx, "Marker_3_Spray", kBakery.spray, MarkerRole::OnFoot),
                  "Carry the hose to the fire, then turn and spray it.");
    add_objective(
        o,
        add_marker(ctx, "Marker_4_BackToTruck", kBackToTruck, MarkerRole::OnFoot, {}, {bakery_truck.ref()}),
        "The fire is out. Walk back to your truck.");
    engine::Ref<ReachMe> home = add_marker(ctx, "Marker_5_Station", kStation.return_point, MarkerRole::Truck);
    add_objective(o, home, "Drive the truck back to the fire station.");
    add_truck_leg(ctx, home, {{64, 0, 0}, {120, 0, 0}, {120, 0, -120}, {6, 0, -120}});

    // The opening: over the station, along the route and down to the burning bakery, with the siren on and
    // smoke rising over the town once the call is out.
    engine::SceneObject& siren =
        add_prop(ctx, "Siren", engine::ShapeKind::Sphere, {0.8f, 0.8f, 0.8f}, Color::from_rgba8(60, 120, 255),
                 kStationBay + Vector3{0, 3.4f, -3}, 0, false);
    engine::SceneObject& smoke =
        add_prop(ctx, "Smoke", engine::ShapeKind::Capsule, {6, 30, 6}, Color::from_rgba8(90, 90, 96, 170),
                 kBakery.fire + Vector3{0, 15, -4}, 0, false);
    CutsceneOptions cut;
    cut.seconds = 12;
    cut.path = {
        {0, {-112, 22, -140}, {-88, 0, -100}},
        {4, {-50, 40, -110}, {0, 0, -40}},
        {8, {20, 32, -55}, kBakery.fire},
        {12, {60, 10, 12}, kBakery.fire + Vector3{0, 2, 0}},
    };
    cut.cues = {{1, siren.ref(), true}, {5, smoke.ref(), true}};
    engine::Ref<engine::Director> opening = add_cutscene(ctx, "OpeningCutscene", cut);
    attach_to_cutscene(opening, {&siren, &smoke});
    o.CutScene.push_back(opening);
}

}  // namespace scenes::levels
