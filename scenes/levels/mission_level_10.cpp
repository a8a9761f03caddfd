// Mission Mode level 10: the factory on East Avenue is ablaze, the biggest fire in town. The firefighter
// walks to his truck, drives across the town to the factory and puts the fire out; the closing cut-scene
// shows the town safe again.
//
// Route (town.h): station yard, South Street east all the way to East Avenue, north to the factory.
#include "game/missions/level_10.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kFactory;
using town::kStation;

constexpr Vector3 kStationBay = kStation.truck_bays[2];
constexpr Vector3 kTruckDoor = kStationBay + Vector3{-3.5f, 0, 1};
constexpr Vector3 kStop = kFactory.truck_stop + Vector3{0, 0, -6};  // coming north up East Avenue
constexpr Vector3 kParked = kFactory.truck_stop + Vector3{0, 0, 4};

}  // namespace

void build_mission_level_10(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_10>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& station_truck =
        add_parked_truck(ctx, "StationTruck", kStationBay, town::kStationTruckYaw);
    engine::SceneObject& parked = add_parked_truck(ctx, "FactoryTruck", kParked, 0);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Station", kStation.firefighter, 100));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_TruckBay", kStationBay, town::kStationTruckYaw));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Pavement", kFactory.curb, kFactory.toward_building));

    // The blaze: the fire at the factory's front, flames on its roof and a tall column of smoke. It burns
    // from the start and goes out as one once the fire is put out.
    engine::SceneObject& blaze = add_group(
        ctx, "FactoryBlaze",
        {&add_fire(ctx, "FactoryFire", kFactory.fire, 3.5f),
         &add_prop(ctx, "RoofFlames", engine::ShapeKind::Capsule, {8, 5, 8},
                   Color::from_rgba8(255, 120, 30, 200),
                   kFactory.building_center + Vector3{0, kFactory.building_size.y / 2 + 2.5f, 0}, 0, false),
         &add_smoke(ctx, "Smoke", kFactory.building_center, 45)});
    o.FirstActiveObject = blaze.ref();
    script.PipeRender.push_back(
        add_hose(ctx, "Hose", {kParked + Vector3{-1.25f, 0, -2}, {113, 0, -59}, kFactory.spray}));

    add_objective(
        o, add_marker(ctx, "Marker_0_Truck", kTruckDoor, MarkerRole::OnFoot, {}, {station_truck.ref()}),
        "Walk to the fire truck in the station yard.");
    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_1_Factory", kStop, MarkerRole::Truck, {parked.ref()});
    add_objective(o, to_fire, "Drive to the factory fire on East Avenue.");
    add_truck_leg(ctx, to_fire, {{-88, 0, -120}, {120, 0, -120}, {120, 0, -74}});
    add_objective(o, add_marker(ctx, "Marker_2_Spray", kFactory.spray, MarkerRole::OnFoot),
                  "Walk to the fire, then turn and spray it.");

    // The opening: the factory ablaze seen from across the town, then the station.
    CutsceneOptions opening_cut;
    opening_cut.seconds = 12;
    opening_cut.path = {
        {0, {140, 30, -20}, kFactory.building_center},
        {4, {130, 14, -80}, kFactory.fire},
        {8, {20, 60, -140}, {-40, 0, -100}},
        {12, {-110, 8, -116}, kStationBay},
    };
    o.CutScene.push_back(add_cutscene(ctx, "OpeningCutscene", opening_cut));

    // The closing: the crew by the quiet factory, then up over the whole town and back to the station.
    engine::SceneObject& crew = add_group(ctx, "Crew");
    const Color kCrewColor = Color::from_rgba8(60, 60, 70);
    for (int i = 0; i < 3; ++i) {
        add_person(ctx, "Firefighter", kFactory.spray + Vector3{0, 0, -3.0f + 1.5f * static_cast<float>(i)},
                   kCrewColor)
            .transform()
            .set_parent(&crew.transform(), true);
    }
    CutsceneOptions closing_cut;
    closing_cut.seconds = 12;
    closing_cut.path = {
        {0, {126, 6, -80}, kFactory.spray},
        {4, {130, 20, -40}, kFactory.building_center},
        {8, {60, 80, -20}, {0, 0, 0}},
        {12, {-60, 50, -150}, kStation.building_center},
    };
    engine::Ref<engine::Director> closing = add_cutscene(ctx, "ClosingCutscene", closing_cut);
    attach_to_cutscene(closing, {&crew});
    crew.set_active(true);
    o.CutScene.push_back(closing);
}

}  // namespace scenes::levels
