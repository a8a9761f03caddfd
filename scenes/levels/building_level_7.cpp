// Building Mode level 7: an air-conditioning plant burns on the roof of an office tower. The firefighter
// flies the helicopter from the helipad to the tower's roof, crosses the roof round the plant housings to the
// fire, takes the hose from the roof standpipe and sprays until the fire is out.
//
// Plan (site origin at the tower's centre; x east, z north): the tower spans x -10..10, z -10..10 and is
// 12 m tall, with a 1 m parapet round its flat roof. On the roof: the stair housing in the south-west
// corner, an air unit in the middle of the west half, the standpipe by the west parapet and the burning
// plant in the east. The helicopter lands on the north-east of the roof; the helipad lies west of the tower.
#include "game/missions/b_level_7.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector2;

constexpr engine::Vector3 kOrigin{-320, 0, -180};
constexpr float kRoof = 12;                  // the roof's top, m
constexpr Vector2 kFire{6, -5};              // the burning plant
constexpr Vector2 kSpray{-2, -5};            // kSprayDistance west of it
constexpr Vector2 kStandpipe{-8.6f, -1.5f};  // the hose comes from here
const Color kPlant = Color::from_rgba8(150, 150, 156);

}  // namespace

void build_building_level_7(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_7>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The tower and its roof.
    add_floor(site, "Plaza", {-48, -24}, {20, 20}, Color::from_rgba8(110, 110, 116), 0.006f);
    add_block(site, "Tower", {-10, -10}, {10, 10}, kRoof, Color::from_rgba8(120, 140, 170));
    add_outer_walls(site, "Parapet", {-9.85f, -9.85f}, {9.85f, 9.85f}, {}, 1.0f, kRoof);
    add_block(site, "StairHousing", {-9.7f, -9.7f}, {-5.5f, -6}, kRoof + 3, kPlant, kRoof);
    add_furniture(site, "AirUnit", {-3.5f, -1}, {3, 1.5f, 2}, kPlant, 0, kRoof);
    add_furniture(site, "Standpipe", kStandpipe, {0.4f, 1, 0.4f}, Color::from_rgba8(200, 30, 30), 0, kRoof);
    add_furniture(site, "BurningPlant", {8, -5}, {2, 2, 3}, Color::from_rgba8(90, 90, 96), 0, kRoof);
    add_fire(ctx, "RoofFire", site.at(kFire.x, kFire.y, kRoof), 2);
    add_prop(ctx, "Smoke", engine::ShapeKind::Capsule, {5, 16, 5}, Color::from_rgba8(80, 80, 86, 170),
             site.at(kFire.x, kFire.y - 2, kRoof + 12), 0, false);

    // The hose from the standpipe to the spray spot, laid out when the water phase begins.
    engine::Ref<engine::MeshRenderer> hose =
        add_hose(ctx, "Pipe",
                 {site.at(kStandpipe.x, kStandpipe.y, kRoof), site.at(-6, -3.5f, kRoof),
                  site.at(kSpray.x, kSpray.y, kRoof)});
    hose->set_enabled(true);
    hose->object().set_active(false);
    script.Pipe = hose->object().ref();

    o.Positions.push_back(add_helipad(site, "Helipad", {-34, 0}, 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Roof", site.at(-5, 4, kRoof), 180));

    add_objective(o, add_marker(ctx, "Marker_0_Roof", site.at(3, 3, kRoof), MarkerRole::Helicopter),
                  "Fly the helicopter to the roof of the tower.");
    add_objective(o,
                  add_marker(ctx, "Marker_1_Spray", site.at(kSpray.x, kSpray.y, kRoof), MarkerRole::OnFoot),
                  "Walk round the air unit to the burning plant.");
}

}  // namespace scenes::levels
