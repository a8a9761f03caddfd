// Mission Mode level 9: the hotel on Main Street is burning and its guests wait on the pavement. The
// firefighter walks to his truck, drives to the hotel, puts the fire out, walks back to the truck and
// drives it home to the station.
//
// Route (town.h): station yard, South Street west, West Avenue north, Main Street east to the hotel; back
// west along Main Street, south down West Avenue and east along South Street into the yard.
#include "game/missions/level_9.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kHotel;
using town::kStation;

constexpr Vector3 kStationBay = kStation.truck_bays[1];
constexpr Vector3 kTruckDoor = kStationBay + Vector3{-3.5f, 0, 1};
constexpr Vector3 kStop = kHotel.truck_stop + Vector3{-6, 0, 0};  // coming east along Main Street
constexpr Vector3 kParked = kHotel.truck_stop + Vector3{4, 0, 0};
constexpr Vector3 kBackToTruck = kParked + Vector3{2.5f, 0, 2.8f};  // by the cab, on the pavement side
constexpr Vector3 kGuests{-30, 0, 14};

}  // namespace

void build_mission_level_9(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_9>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& station_truck =
        add_parked_truck(ctx, "StationTruck", kStationBay, town::kStationTruckYaw);
    engine::SceneObject& parked = add_parked_truck(ctx, "HotelTruck", kParked, 90);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Station", kStation.firefighter, 100));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_TruckBay", kStationBay, town::kStationTruckYaw));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Pavement", kHotel.curb, kHotel.toward_building));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_LeaveHotel", kParked, 90));

    engine::SceneObject& fire = add_fire(ctx, "HotelFire", kHotel.fire, 2.5f);
    script.PipeRender.push_back(
        add_hose(ctx, "Hose", {kParked + Vector3{-2, 0, 1.25f}, {-49, 0, 6}, kHotel.spray}));

    // The guests on the pavement east of the hotel and the smoke over it, from the moment the call is out.
    engine::SceneObject& smoke = add_smoke(ctx, "Smoke", kHotel.building_center);
    engine::SceneObject& guests = add_group(ctx, "GuestsAndSmoke", {&smoke});
    const Color colors[] = {Color::from_rgba8(220, 220, 220), Color::from_rgba8(60, 60, 70),
                            Color::from_rgba8(170, 60, 90), Color::from_rgba8(70, 130, 80)};
    for (int i = 0; i < 4; ++i) {
        add_person(ctx, "Guest", kGuests + Vector3{1.3f * static_cast<float>(i), 0, 0}, colors[i])
            .transform()
            .set_parent(&guests.transform(), true);
    }
    guests.set_active(false);
    o.FirstActiveObject = guests.ref();

    add_objective(
        o, add_marker(ctx, "Marker_0_Truck", kTruckDoor, MarkerRole::OnFoot, {}, {station_truck.ref()}),
        "Walk to the fire truck in the station yard.");
    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_1_Hotel", kStop, MarkerRole::Truck, {parked.ref()});
    add_objective(o, to_fire, "Drive to the hotel fire on Main Street.");
    add_truck_leg(ctx, to_fire, {{-120, 0, -110}, {-120, 0, 0}, {-66, 0, 0}});
    add_objective(o, add_marker(ctx, "Marker_2_Spray", kHotel.spray, MarkerRole::OnFoot),
                  "Walk to the fire, then turn and spray it.");
    add_objective(o,
                  add_marker(ctx, "Marker_3_BackToTruck", kBackToTruck, MarkerRole::OnFoot, {},
                             {parked.ref(), fire.ref(), smoke.ref()}),
                  "The fire is out. Walk back to your truck.");
    engine::Ref<ReachMe> home = add_marker(ctx, "Marker_4_Station", kStation.return_point, MarkerRole::Truck);
    add_objective(o, home, "Drive the truck back to the fire station.");
    add_truck_leg(ctx, home, {{-66, 0, 0}, {-120, 0, 0}, {-120, 0, -108}});

    // The opening: the hotel burning over Main Street, then back to the station where the crew is called.
    engine::SceneObject& smoke_seen = add_smoke(ctx, "OpeningSmoke", kHotel.building_center);
    CutsceneOptions cut;
    cut.seconds = 11;
    cut.path = {
        {0, {-20, 20, -10}, kHotel.building_center},
        {4, {-70, 14, -6}, kHotel.fire},
        {8, {-130, 35, -50}, {-92, 0, -100}},
        {11, {-110, 6, -112}, kStation.firefighter},
    };
    engine::Ref<engine::Director> opening = add_cutscene(ctx, "OpeningCutscene", cut);
    attach_to_cutscene(opening, {&smoke_seen});
    smoke_seen.set_active(true);
    o.CutScene.push_back(opening);
}

}  // namespace scenes::levels
