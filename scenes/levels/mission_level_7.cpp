// Mission Mode level 7: the Tower on North Street is burning at its foot, and people have fled to its roof.
// The firefighter drives there from the station and puts the fire out, then flies the rescue helicopter
// from the Tower helipad to the roof; the closing cut-scene shows them flown off it.
//
// Route (town.h): station yard, South Street east, Centre Avenue north, North Street east to the Tower;
// the flight from the helipad north of North Street south-west onto the roof (18 m).
#include <vector>
#include "game/missions/level_7.h"

#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::ShapeKind;
using engine::Vector3;
using town::kStation;
using town::kTower;
using town::kTowerHelipad;
using town::kTowerRoof;

constexpr Vector3 kStationBay = kStation.truck_bays[2];
constexpr Vector3 kStop = kTower.truck_stop + Vector3{-6, 0, 0};  // coming east along North Street
constexpr Vector3 kParked = kTower.truck_stop + Vector3{4, 0, 0};
// Facing the Tower from the helipad.
constexpr float kHelipadToTower = 211;
// The people wait in the roof's north-east corner, clear of where the helicopter comes down.
constexpr Vector3 kRoofCorner{48, 18, 94};

const Color kPeopleColors[] = {Color::from_rgba8(200, 80, 80), Color::from_rgba8(80, 120, 200),
                               Color::from_rgba8(220, 190, 70), Color::from_rgba8(90, 170, 100)};

}  // namespace

void build_mission_level_7(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_7>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& parked = add_parked_truck(ctx, "TowerTruck", kParked, 90);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_TruckBay", kStationBay, town::kStationTruckYaw));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Pavement", kTower.curb, kTower.toward_building));
    o.Positions.push_back(
        add_spawn(ctx, "Spawn_2_Helipad", kTowerHelipad + Vector3{0, 0.06f, 0}, kHelipadToTower));

    engine::SceneObject& fire = add_fire(ctx, "TowerFire", kTower.fire, 3);
    engine::SceneObject& smoke = add_smoke(ctx, "Smoke", kTower.fire + Vector3{0, 0, 1}, 20);
    script.PipeRender.push_back(
        add_hose(ctx, "Hose", {kParked + Vector3{-2, 0, -1.25f}, {41, 0, 113}, kTower.spray}));

    // The people on the roof, waving, from the moment the call is out.
    std::vector<engine::SceneObject*> people;
    for (int i = 0; i < 4; ++i) {
        const float f = static_cast<float>(i);
        people.push_back(&add_person(
            ctx, "RoofPerson", kRoofCorner + Vector3{-1.3f * f, 0, 0.8f * (f - 1.5f)}, kPeopleColors[i]));
    }
    engine::SceneObject& on_roof =
        add_group(ctx, "PeopleOnRoof", {people[0], people[1], people[2], people[3]});
    on_roof.set_active(false);
    o.FirstActiveObject = on_roof.ref();

    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_0_Tower", kStop, MarkerRole::Truck, {parked.ref()});
    add_objective(o, to_fire, "Drive to the Tower fire on North Street.");
    add_truck_leg(ctx, to_fire, {{-88, 0, -120}, {0, 0, -120}, {0, 0, 120}, {26, 0, 120}});
    add_objective(o, add_marker(ctx, "Marker_1_Spray", kTower.spray, MarkerRole::OnFoot),
                  "Walk to the fire, then turn and spray it.");
    add_objective(
        o,
        add_marker(ctx, "Marker_2_Roof", kTowerRoof, MarkerRole::Helicopter, {}, {fire.ref(), smoke.ref()}),
        "Fly the helicopter to the Tower roof.");

    // The opening: the fire at the Tower's foot, then up its side to the people on the roof.
    engine::SceneObject& waving = add_group(ctx, "OpeningPeople");
    for (int i = 0; i < 4; ++i) {
        const float f = static_cast<float>(i);
        add_person(ctx, "RoofPerson", kRoofCorner + Vector3{-1.3f * f, 0, 0.8f * (f - 1.5f)},
                   kPeopleColors[i])
            .transform()
            .set_parent(&waving.transform(), true);
    }
    CutsceneOptions opening_cut;
    opening_cut.seconds = 11;
    opening_cut.path = {
        {0, {40, 6, 140}, kTower.fire},
        {4, {60, 12, 125}, kTower.fire + Vector3{0, 8, 0}},
        {8, {70, 30, 112}, kRoofCorner},
        {11, {60, 26, 104}, kRoofCorner},
    };
    engine::Ref<engine::Director> opening = add_cutscene(ctx, "OpeningCutscene", opening_cut);
    attach_to_cutscene(opening, {&waving});
    waving.set_active(true);
    o.CutScene.push_back(opening);

    // The closing: a helicopter on the roof, the people climbing aboard one by one, and the view pulling
    // away over the saved Tower.
    engine::SceneObject& heli = add_group(ctx, "RescueHelicopter");
    heli.transform().set_position(kTowerRoof);
    for (engine::SceneObject* part :
         {&add_prop(ctx, "Cabin", ShapeKind::Box, {2.4f, 2.4f, 5}, Color::from_rgba8(230, 60, 40),
                    kTowerRoof + Vector3{0, 1.6f, 0}, kHelipadToTower, false),
          &add_prop(ctx, "Tail", ShapeKind::Box, {0.5f, 0.6f, 5}, Color::from_rgba8(230, 60, 40),
                    kTowerRoof + Vector3{2.3f, 2.2f, 3.9f}, kHelipadToTower, false),
          &add_prop(ctx, "Rotor", ShapeKind::Cylinder, {10, 0.1f, 10}, Color::from_rgba8(40, 40, 44),
                    kTowerRoof + Vector3{0, 3.1f, 0}, 0, false)}) {
        part->transform().set_parent(&heli.transform(), true);
    }
    CutsceneOptions closing_cut;
    closing_cut.seconds = 10;
    closing_cut.path = {
        {0, {62, 24, 110}, kTowerRoof},
        {5, {60, 30, 60}, kTowerRoof},
        {10, {100, 60, 20}, kTowerRoof},
    };
    for (int i = 0; i < 4; ++i) {
        closing_cut.cues.push_back(
            {1.5 + 1.2 * static_cast<double>(i), people[static_cast<std::size_t>(i)]->ref(), false});
    }
    engine::Ref<engine::Director> closing = add_cutscene(ctx, "ClosingCutscene", closing_cut);
    attach_to_cutscene(closing, {&heli});
    heli.set_active(true);
    o.CutScene.push_back(closing);
}

}  // namespace scenes::levels
