// Mission Mode level 4: two fires on one call. The firefighter drives from the station to the market on
// Centre Avenue and puts its fire out, then drives on to the school on East Avenue, where a second fire has
// broken out, and puts that one out too.
//
// Route (town.h): station yard, South Street east, Centre Avenue north to the market; then on north to Main
// Street, east to East Avenue and north to the school.
#include "game/missions/level_4.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kMarket;
using town::kSchool;
using town::kStation;

constexpr Vector3 kStationBay = kStation.truck_bays[1];
constexpr Vector3 kMarketStop = kMarket.truck_stop + Vector3{0, 0, -6};  // coming north up Centre Avenue
constexpr Vector3 kMarketParked = kMarket.truck_stop + Vector3{0, 0, 4};
constexpr Vector3 kSchoolStop = kSchool.truck_stop + Vector3{0, 0, -6};  // coming north up East Avenue
constexpr Vector3 kSchoolParked = kSchool.truck_stop + Vector3{0, 0, 4};

const Color kStallColors[] = {Color::from_rgba8(200, 70, 60), Color::from_rgba8(60, 140, 200),
                              Color::from_rgba8(230, 180, 50)};

}  // namespace

void build_mission_level_4(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_4>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    // The truck stays at the market while he works there and becomes the truck he drives on.
    engine::SceneObject& market_truck = add_parked_truck(ctx, "MarketTruck", kMarketParked, 0);
    market_truck.set_active(false);
    engine::SceneObject& school_truck = add_parked_truck(ctx, "SchoolTruck", kSchoolParked, 0);
    school_truck.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_TruckBay", kStationBay, town::kStationTruckYaw));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_MarketPavement", kMarket.curb, kMarket.toward_building));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_LeaveMarket", kMarketParked, 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_SchoolPavement", kSchool.curb, kSchool.toward_building));

    // The market's stalls along its front, clear of the walk from the curb to the spray spot.
    for (int i = 0; i < 3; ++i) {
        add_prop(ctx, "Stall", engine::ShapeKind::Box, {2.5f, 2.2f, 2}, kStallColors[i],
                 {-14, 1.1f, -72 + 3.5f * static_cast<float>(i)});
    }
    engine::SceneObject& market_fire = add_fire(ctx, "MarketFire", kMarket.fire, 2.5f);
    add_fire(ctx, "SchoolFire", kSchool.fire, 2.5f);
    script.PipeRender.push_back(
        add_hose(ctx, "MarketHose", {kMarketParked + Vector3{-1.25f, 0, -2}, {-6, 0, -59}, kMarket.spray}));
    script.PipeRender.push_back(
        add_hose(ctx, "SchoolHose", {kSchoolParked + Vector3{-1.25f, 0, -2}, {113, 0, 61}, kSchool.spray}));
    // Smoke over both buildings once the call is out.
    engine::SceneObject& smoke = add_group(ctx, "Smoke",
                                           {&add_smoke(ctx, "MarketSmoke", kMarket.building_center),
                                            &add_smoke(ctx, "SchoolSmoke", kSchool.building_center)});
    smoke.set_active(false);
    o.FirstActiveObject = smoke.ref();

    engine::Ref<ReachMe> to_market =
        add_marker(ctx, "Marker_0_Market", kMarketStop, MarkerRole::Truck, {market_truck.ref()});
    add_objective(o, to_market, "Drive to the market fire on Centre Avenue.");
    add_truck_leg(ctx, to_market, {{-88, 0, -120}, {0, 0, -120}, {0, 0, -74}});
    // He sprays without the truck behind him; it comes back as the truck he drives on.
    add_objective(
        o,
        add_marker(ctx, "Marker_1_MarketSpray", kMarket.spray, MarkerRole::OnFoot, {}, {market_truck.ref()}),
        "Walk to the fire, then turn and spray it.");
    engine::Ref<ReachMe> to_school = add_marker(ctx, "Marker_2_School", kSchoolStop, MarkerRole::Truck,
                                                {school_truck.ref()}, {market_fire.ref()});
    add_objective(o, to_school, "The school is burning too. Drive there.");
    add_truck_leg(ctx, to_school, {{0, 0, -48}, {0, 0, 0}, {120, 0, 0}, {120, 0, 46}});
    add_objective(o, add_marker(ctx, "Marker_3_SchoolSpray", kSchool.spray, MarkerRole::OnFoot),
                  "Walk to the school fire, then spray it.");

    // The opening: the market burning, then across town to the school, where smoke is rising.
    engine::SceneObject& first_smoke = add_smoke(ctx, "OpeningMarketSmoke", kMarket.building_center);
    engine::SceneObject& second_smoke = add_smoke(ctx, "OpeningSchoolSmoke", kSchool.building_center);
    CutsceneOptions cut;
    cut.seconds = 12;
    cut.path = {
        {0, {20, 25, -90}, kMarket.fire},
        {4, {30, 30, -40}, kMarket.building_center},
        {8, {90, 45, 10}, kSchool.building_center},
        {12, {130, 14, 40}, kSchool.fire + Vector3{0, 3, 0}},
    };
    cut.cues = {{0, first_smoke.ref(), true}, {6, second_smoke.ref(), true}};
    engine::Ref<engine::Director> opening = add_cutscene(ctx, "OpeningCutscene", cut);
    attach_to_cutscene(opening, {&first_smoke, &second_smoke});
    o.CutScene.push_back(opening);
}

}  // namespace scenes::levels
