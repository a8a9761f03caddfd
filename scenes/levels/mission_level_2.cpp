// Mission Mode level 2: the apartment block on Main Street is burning. The firefighter walks to his truck
// in the station yard, drives to the apartments, moves the residents back from the building, opens the
// hydrant, and is then at the spray spot with the hose laid out to put the fire out.
//
// Route (town.h): station yard, South Street east, Centre Avenue north, Main Street east to the apartments.
#include "game/missions/level_2.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kApartments;
using town::kStation;

constexpr Vector3 kStationBay = kStation.truck_bays[1];
constexpr Vector3 kTruckDoor = kStationBay + Vector3{-3.5f, 0, 1};     // beside the cab, driver's side
constexpr Vector3 kStop = kApartments.truck_stop + Vector3{-6, 0, 0};  // the truck marker on Main Street
constexpr Vector3 kParked = kApartments.truck_stop + Vector3{4, 0, 0};
constexpr Vector3 kResidents{28, 0, 12};  // on the pavement west of the apartments, where they wait
constexpr Vector3 kSafeCorner{20, 0, 9};  // where they go once told to keep back
constexpr Vector3 kHydrant{38, 0, 10};
constexpr Vector3 kAtHydrant{38, 0, 12.5f};

const Color kResidentColors[] = {Color::from_rgba8(70, 110, 190), Color::from_rgba8(190, 150, 60),
                                 Color::from_rgba8(120, 170, 90)};

}  // namespace

void build_mission_level_2(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_2>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& station_truck =
        add_parked_truck(ctx, "StationTruck", kStationBay, town::kStationTruckYaw);
    engine::SceneObject& parked = add_parked_truck(ctx, "ApartmentsTruck", kParked, 90);
    parked.set_active(false);

    // The residents stand near the building until he moves them back to the corner.
    engine::SceneObject& near = add_group(ctx, "ResidentsNearBuilding");
    engine::SceneObject& safe = add_group(ctx, "ResidentsAtCorner");
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        add_person(ctx, "Resident", kResidents + Vector3{-2.0f + 1.2f * f, 0, 3.5f}, kResidentColors[i])
            .transform()
            .set_parent(&near.transform(), true);
        add_person(ctx, "Resident", kSafeCorner + Vector3{-1.2f * f, 0, -0.5f}, kResidentColors[i])
            .transform()
            .set_parent(&safe.transform(), true);
    }
    safe.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Station", kStation.firefighter, 100));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_TruckBay", kStationBay, town::kStationTruckYaw));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Pavement", kApartments.curb, 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_Spray", kApartments.spray, kApartments.toward_building));

    add_fire(ctx, "ApartmentsFire", kApartments.fire, 2.5f);
    add_hydrant(ctx, "Hydrant", kHydrant);
    script.PipeRender.push_back(
        add_hose(ctx, "Hose", {kHydrant, {44, 0, 10.5f}, {49, 0, 11}, kApartments.spray}));

    add_objective(
        o, add_marker(ctx, "Marker_0_Truck", kTruckDoor, MarkerRole::OnFoot, {}, {station_truck.ref()}),
        "Walk to the fire truck in the station yard.");
    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_1_Apartments", kStop, MarkerRole::Truck, {parked.ref()});
    add_objective(o, to_fire, "Drive to the burning apartments on Main Street.");
    add_truck_leg(ctx, to_fire, {{-88, 0, -120}, {0, 0, -120}, {0, 0, 0}, {36, 0, 0}});
    add_objective(
        o, add_marker(ctx, "Marker_2_Residents", kResidents, MarkerRole::OnFoot, {safe.ref()}, {near.ref()}),
        "Walk to the residents and send them back.");
    add_objective(o, add_marker(ctx, "Marker_3_Hydrant", kAtHydrant, MarkerRole::OnFoot),
                  "Walk to the hydrant and open it.");

    // Smoke over the apartments shows the way from anywhere in town.
    add_smoke(ctx, "Smoke", kApartments.building_center + Vector3{0, 0, 4});

    // The opening: over the burning apartments, then down the route from the station to them.
    CutsceneOptions cut;
    cut.seconds = 11;
    cut.path = {
        {0, {50, 30, -30}, kApartments.building_center},
        {4, {-60, 45, -60}, {-92, 0, -100}},
        {8, {-110, 25, -40}, {-120, 0, 0}},
        {11, {20, 12, -14}, kApartments.fire + Vector3{0, 3, 0}},
    };
    o.CutScene.push_back(add_cutscene(ctx, "OpeningCutscene", cut));
}

}  // namespace scenes::levels
