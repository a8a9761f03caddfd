// Building Mode level 10: fire on the roofs of a factory. The firefighter flies the helicopter to the main
// roof, puts out the fire by the north parapet with the hose from the roof standpipe, walks to the hatch in
// the stair housing and comes out on the lower roof of the annex, where he puts out the second fire.
//
// Plan (site origin at the main hall's centre; x east, z north): the hall spans x -15..15, z -10..10 and is
// 10 m tall; the annex adjoins its east side (x 15..27, z -10..4), 6 m tall. Both roofs have a 1 m parapet.
// On the main roof: the stair housing in the south-west corner with its hatch facing east, a skylight in the
// middle, the standpipe by the south parapet and the first fire in the north-east. The second fire burns on
// the annex roof by its east parapet. The helipad lies west of the hall.
#include "game/missions/b_level_10.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector2;

constexpr engine::Vector3 kOrigin{-320, 0, 360};
constexpr float kMainRoof = 10;  // the roofs' tops, m
constexpr float kAnnexRoof = 6;
constexpr Vector2 kFire1{10, 5};
constexpr Vector2 kSpray1{2, 5};  // kSprayDistance west of the first fire
constexpr Vector2 kFire2{25, -3};
constexpr Vector2 kSpray2{17, -3};  // on the annex roof, kSprayDistance west of the second fire
constexpr Vector2 kStandpipe{-3, -9.2f};
const Color kHall = Color::from_rgba8(150, 120, 100);
const Color kPlant = Color::from_rgba8(150, 150, 156);

}  // namespace

void build_building_level_10(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_10>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The factory and its roofs.
    add_floor(site, "Yard", {-50, -24}, {36, 22}, Color::from_rgba8(96, 96, 100), 0.006f);
    add_block(site, "Hall", {-15, -10}, {15, 10}, kMainRoof, kHall);
    add_block(site, "Annex", {15, -10}, {27, 4}, kAnnexRoof, kHall);
    add_outer_walls(site, "MainParapet", {-14.85f, -9.85f}, {14.85f, 9.85f}, {}, 1.0f, kMainRoof);
    add_outer_walls(site, "AnnexParapet", {15.15f, -9.85f}, {26.85f, 3.85f}, {}, 1.0f, kAnnexRoof);
    add_block(site, "StairHousing", {-14.7f, -9.7f}, {-10, -5}, kMainRoof + 3, kPlant, kMainRoof);
    add_furniture(site, "Skylight", {1, -1}, {4, 1, 2.5f}, Color::from_rgba8(160, 200, 220), 0, kMainRoof);
    add_furniture(site, "Standpipe", kStandpipe, {0.4f, 1, 0.4f}, Color::from_rgba8(200, 30, 30), 0,
                  kMainRoof);
    add_furniture(site, "Vents", {12.5f, 6.8f}, {2, 1.2f, 2}, kPlant, 0, kMainRoof);
    add_furniture(site, "AnnexVents", {25.8f, 0.5f}, {1.4f, 1.2f, 2}, kPlant, 0, kAnnexRoof);

    // The two fires; the first goes out of sight once he reaches the hatch.
    engine::SceneObject& fire_1 = add_fire(ctx, "RoofFire", site.at(kFire1.x, kFire1.y, kMainRoof), 2);
    add_fire(ctx, "AnnexFire", site.at(kFire2.x, kFire2.y, kAnnexRoof), 2);

    // One hose from the standpipe past the first spray spot and down to the annex, laid out for each water
    // phase.
    engine::Ref<engine::MeshRenderer> hose = add_hose(
        ctx, "Pipe",
        {site.at(kStandpipe.x, kStandpipe.y, kMainRoof), site.at(-1, -6, kMainRoof),
         site.at(kSpray1.x, kSpray1.y, kMainRoof), site.at(6, 3, kMainRoof), site.at(14.7f, -3, kMainRoof),
         site.at(15.3f, -3, kAnnexRoof), site.at(kSpray2.x, kSpray2.y, kAnnexRoof)});
    hose->set_enabled(true);
    hose->object().set_active(false);
    script.Pipe = hose->object().ref();

    o.Positions.push_back(add_helipad(site, "Helipad", {-36, 0}, 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_MainRoof", site.at(0, -6, kMainRoof), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_AnnexRoof", site.at(kSpray2.x, kSpray2.y, kAnnexRoof), 90));

    add_objective(o, add_marker(ctx, "Marker_0_Roof", site.at(-7, 2, kMainRoof), MarkerRole::Helicopter),
                  "Fly the helicopter to the factory roof.");
    add_objective(
        o, add_marker(ctx, "Marker_1_Spray", site.at(kSpray1.x, kSpray1.y, kMainRoof), MarkerRole::OnFoot),
        "Take the hose round the skylight to the fire.");
    add_objective(o,
                  add_marker(ctx, "Marker_2_Hatch", site.at(-8, -7.5f, kMainRoof), MarkerRole::OnFoot, {},
                             {fire_1.ref()}),
                  "Walk to the roof hatch to reach the annex.");
}

}  // namespace scenes::levels
