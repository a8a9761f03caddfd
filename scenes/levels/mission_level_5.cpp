// Mission Mode level 5: the clinic on North Street is burning. The firefighter drives there from the
// station, puts the fire out, then finds the injured nurse on the lawn and carries her to the ambulance.
//
// Route (town.h): station yard, South Street west, West Avenue north, North Street east to the clinic.
#include "game/missions/level_5.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"
#include "scenes/levels/town.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;
using town::kClinic;
using town::kStation;

constexpr Vector3 kStationBay = kStation.truck_bays[0];
constexpr Vector3 kStop = kClinic.truck_stop + Vector3{-6, 0, 0};  // coming east along North Street
constexpr Vector3 kParked = kClinic.truck_stop + Vector3{4, 0, 0};
constexpr Vector3 kNurse{-32, 0, 105};  // lying on the lawn east of the clinic
constexpr Vector3 kAtNurse{-32, 0, 102.5f};
constexpr Vector3 kAmbulance{14, 0, 108};  // parked across Centre Avenue, off the street, facing west
constexpr Vector3 kAtAmbulance{14, 0, 104.5f};

const Color kNurseColor = Color::from_rgba8(230, 235, 240);

}  // namespace

void build_mission_level_5(LevelContext& ctx) {
    auto& script = ctx.level.add_component<Level_5>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;

    engine::SceneObject& parked = add_parked_truck(ctx, "ClinicTruck", kParked, 90);
    parked.set_active(false);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_TruckBay", kStationBay, town::kStationTruckYaw));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Pavement", kClinic.curb, kClinic.toward_building));

    engine::SceneObject& fire = add_fire(ctx, "ClinicFire", kClinic.fire, 2.5f);
    engine::SceneObject& smoke = add_smoke(ctx, "Smoke", kClinic.building_center);
    script.PipeRender.push_back(
        add_hose(ctx, "Hose", {kParked + Vector3{-2, 0, -1.25f}, {-49, 0, 113}, kClinic.spray}));

    // The nurse: lying on the lawn, then in his arms, then on a stretcher by the ambulance.
    engine::SceneObject& lying = add_prop(ctx, "NurseOnLawn", engine::ShapeKind::Capsule, {0.6f, 1.8f, 0.6f},
                                          kNurseColor, kNurse + Vector3{0, 0.3f, 0});
    lying.transform().set_euler_angles({0, 0, 90});
    engine::SceneObject& carried = add_prop(ctx, "NurseCarried", engine::ShapeKind::Capsule,
                                            {0.5f, 1.6f, 0.5f}, kNurseColor, {0, 0, 0}, 0, false);
    carried.transform().set_parent(&ctx.holder->tpsExtingusher.extinguisher->transform(), false);
    carried.transform().set_local_position({0, 1.1f, 0.55f});
    carried.transform().set_local_euler_angles({0, 90, 90});
    carried.set_active(false);
    add_prop(ctx, "Ambulance", engine::ShapeKind::Box, {2.4f, 2.8f, 6}, Color::from_rgba8(240, 240, 236),
             kAmbulance + Vector3{0, 1.4f, 0}, 270);
    engine::SceneObject& stretcher = add_prop(ctx, "NurseOnStretcher", engine::ShapeKind::Box,
                                              {0.8f, 0.6f, 2}, kNurseColor, {18.5f, 0.3f, 108}, 90);
    stretcher.set_active(false);

    engine::Ref<ReachMe> to_fire =
        add_marker(ctx, "Marker_0_Clinic", kStop, MarkerRole::Truck, {parked.ref()});
    add_objective(o, to_fire, "Drive to the clinic fire on North Street.");
    add_truck_leg(ctx, to_fire, {{-120, 0, -110}, {-120, 0, 120}, {-66, 0, 120}});
    add_objective(o, add_marker(ctx, "Marker_1_Spray", kClinic.spray, MarkerRole::OnFoot),
                  "Walk to the fire, then turn and spray it.");
    add_objective(o,
                  add_marker(ctx, "Marker_2_Nurse", kAtNurse, MarkerRole::OnFoot, {carried.ref()},
                             {lying.ref(), fire.ref(), smoke.ref()}),
                  "A nurse is hurt. Walk to her on the lawn.");
    add_objective(o,
                  add_marker(ctx, "Marker_3_Ambulance", kAtAmbulance, MarkerRole::OnFoot, {stretcher.ref()},
                             {carried.ref()}),
                  "Carry her to the ambulance.");

    // The opening: smoke over the clinic seen from North Street, then the ambulance waiting.
    CutsceneOptions cut;
    cut.seconds = 10;
    cut.path = {
        {0, {-100, 30, 140}, kClinic.building_center},
        {4, {-70, 22, 130}, kClinic.fire},
        {7, {-30, 14, 130}, kAmbulance},
        {10, {-60, 8, 128}, kClinic.fire + Vector3{0, 3, 0}},
    };
    o.CutScene.push_back(add_cutscene(ctx, "OpeningCutscene", cut));
}

}  // namespace scenes::levels
