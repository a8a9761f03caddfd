// Mission Mode level 3: the warehouse on West Avenue is burning and the truck's tank is empty. In the
// station yard the firefighter carries the hose from the hydrant to the truck and couples it, waits while
// the tank fills, climbs in, drives to the warehouse and puts the fire out.
//
// Route (town.h): station yard, South Street west, West Avenue north to the warehouse.
#include "game/missions/level_3.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kStation;
using town::kWarehouse;

constexpr Vector3 kStationBay = kStation.truck_bays[2];
constexpr Vector3 kYardHydrant{-104, 0, -112};
constexpr Vector3 kAtHydrant{-103, 0, -110.5f};
constexpr Vector3 kInlet{-87.4f, 1.0f, -100.5f};  // the tank's inlet on the truck's left side, near its back
constexpr Vector3 kAtInlet{-89, 0, -100.5f};
constexpr Vector3 kCab{-88.8f, 0, -105.5f};                           // the driver's door
constexpr Vector3 kStop = kWarehouse.truck_stop + Vector3{0, 0, -6};  // the truck marker on West Avenue
constexpr Vector3 kParked = kWarehouse.truck_stop + Vector3{0, 0, 4};

}  // namespace

void build_mission_level_3(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_3>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& station_truck =
        add_parked_truck(ctx, "StationTruck", kStationBay, town::kStationTruckYaw);
    engine::SceneObject& parked = add_parked_truck(ctx, "WarehouseTruck", kParked, 0);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Station", kStation.firefighter, 180));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_TruckBay", kStationBay, town::kStationTruckYaw));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Pavement", kWarehouse.curb, kWarehouse.toward_building));

    // The yard's hydrant and the hose from it to the tank's inlet. Its loose end goes where his hands are
    // while he carries it, and stays on the inlet once coupled.
    add_hydrant(ctx, "YardHydrant", kYardHydrant);
    script.PipeRender.push_back(
        add_hose(ctx, "FillHose", {kYardHydrant, {-100, 0, -108}, {-93, 0, -102}, {-89, 0, -100.5f}}));
    engine::SceneObject& hose_end =
        add_prop(ctx, "HoseEnd", engine::ShapeKind::Cylinder, {0.18f, 0.15f, 0.18f},
                 Color::from_rgba8(200, 200, 210), kAtHydrant + Vector3{0, 0.1f, 0}, 0, false);
    auto& pipe = hose_end.add_component<FirePipeHandler>();
    pipe.Target = ctx.holder->tpsExtingusher.extinguisher->Nuzzle->transform();
    script.pipeScript = pipe;
    script.targetPipePos = add_spawn(ctx, "TankInlet", kInlet, 270)->object().ref();
    script.targetPipePos_Player = add_spawn(ctx, "AtTankInlet", kAtInlet, 90)->object().ref();

    // The warehouse fire and the hose from the truck to the spray spot.
    add_fire(ctx, "WarehouseFire", kWarehouse.fire, 3);
    script.PipeRender.push_back(
        add_hose(ctx, "SprayHose", {kParked + Vector3{1.25f, 0, -2}, {-113, 0, 61}, kWarehouse.spray}));
    // Smoke over the warehouse, once the alarm has gone.
    engine::SceneObject& smoke = add_smoke(ctx, "Smoke", kWarehouse.building_center);
    smoke.set_active(false);
    o.FirstActiveObject = smoke.ref();

    add_objective(o, add_marker(ctx, "Marker_0_Hydrant", kAtHydrant, MarkerRole::OnFoot),
                  "Walk to the hydrant in the yard.");
    add_objective(o, add_marker(ctx, "Marker_1_Inlet", kAtInlet, MarkerRole::OnFoot),
                  "Carry the hose to the truck's tank.");
    add_objective(
        o,
        add_marker(ctx, "Marker_2_Cab", kCab, MarkerRole::OnFoot, {}, {station_truck.ref(), hose_end.ref()}),
        "The tank is full. Get into the truck.");
    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_3_Warehouse", kStop, MarkerRole::Truck, {parked.ref()});
    add_objective(o, to_fire, "Drive to the warehouse on West Avenue.");
    add_truck_leg(ctx, to_fire, {{-120, 0, -110}, {-120, 0, 46}});
    add_objective(o, add_marker(ctx, "Marker_4_Spray", kWarehouse.spray, MarkerRole::OnFoot),
                  "Walk to the fire, then turn and spray it.");

    // The opening: the burning warehouse, then back along West Avenue to the station and its empty tank.
    engine::SceneObject& flames_seen = add_smoke(ctx, "OpeningSmoke", kWarehouse.building_center);
    CutsceneOptions cut;
    cut.seconds = 11;
    cut.path = {
        {0, {-140, 20, 90}, kWarehouse.fire},
        {4, {-140, 35, 20}, kWarehouse.building_center},
        {8, {-130, 30, -70}, {-92, 0, -104}},
        {11, {-110, 8, -116}, kStationBay},
    };
    engine::Ref<engine::Director> opening = add_cutscene(ctx, "OpeningCutscene", cut);
    attach_to_cutscene(opening, {&flames_seen});
    flames_seen.set_active(true);
    o.CutScene.push_back(opening);
}

}  // namespace scenes::levels
