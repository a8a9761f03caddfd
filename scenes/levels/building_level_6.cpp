// Building Mode level 6: the kitchen of a restaurant is on fire. The firefighter stands in the dining room
// with the hose already run in from the truck, sprays the fire through the serving hatch until it is out,
// and leaves through the kitchen's back door to the yard.
//
// Plan (site origin at the restaurant's centre; x east, z north): the restaurant spans x -12..12, z -8..8,
// front door in the south wall at x -6. The dining room (x -12..2) and the kitchen (x 2..12) meet through a
// 4 m serving opening in the wall at x 2, z 0; the kitchen's back door is in the north wall at x 8.
#include "game/missions/b_level_6.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector2;

constexpr engine::Vector3 kOrigin{-320, 0, -360};
constexpr Vector2 kSprayFrom{-4.5f, 0};  // where he stands with the hose, facing the kitchen
constexpr Vector2 kFire{3.5f, 0};        // kSprayDistance east of him, just inside the kitchen
const Color kTable = Color::from_rgba8(150, 110, 70);
const Color kSteel = Color::from_rgba8(170, 170, 176);

}  // namespace

void build_building_level_6(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_6>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The restaurant.
    add_floor(site, "Street", {-24, -22}, {22, 22}, Color::from_rgba8(96, 96, 100), 0.006f);
    add_floor(site, "DiningFloor", {-12, -8}, {2, 8}, Color::from_rgba8(150, 70, 60));
    add_floor(site, "KitchenFloor", {2, -8}, {12, 8}, Color::from_rgba8(210, 210, 200));
    add_outer_walls(site, "Restaurant", {-12, -8}, {12, 8}, {.south = {{6}}, .north = {{20}}});
    add_wall(site, "ServingWall", {2, -8}, {2, 8}, {{8, 4}});
    add_roof(site, "Roof", {-12, -8}, {12, 8});
    for (Vector2 t : {Vector2{-9, -5}, Vector2{-9, 4.5f}, Vector2{-2, 5}, Vector2{-2, -5.5f}})
        add_furniture(site, "Table", t, {1.6f, 0.75f, 1.6f}, kTable);
    add_furniture(site, "Stove", {8, -7.2f}, {6, 0.9f, 0.8f}, kSteel);
    add_furniture(site, "Island", {8.5f, -2.5f}, {3, 0.9f, 1.5f}, kSteel);
    add_furniture(site, "Fridge", {11.2f, 6}, {0.8f, 2, 1.2f}, kSteel);

    // The fire, in sight through the serving opening, and the hose run in from the truck.
    engine::SceneObject& fire = add_fire(ctx, "KitchenFire", site.at(kFire.x, kFire.y), 2);
    script.FireObject = fire.ref();
    add_prop(ctx, "Truck", engine::ShapeKind::Box, {2.5f, 3, 8}, Color::from_rgba8(200, 30, 30),
             site.at(-6, -17, 1.5f), 90);
    engine::Ref<engine::MeshRenderer> hose = add_hose(ctx, "Pipe",
                                                      {site.at(-3, -16), site.at(-6, -11), site.at(-6, -6),
                                                       site.at(-5, -2), site.at(kSprayFrom.x, kSprayFrom.y)});
    hose->set_enabled(true);
    script.Pipe = hose->object().ref();

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_DiningRoom", site.at(kSprayFrom.x, kSprayFrom.y), 90));

    // Objective 0's instruction is typed without its marker; the marker stays off.
    add_objective(o, add_marker(ctx, "Marker_0_Unused", site.at(-8, -1), MarkerRole::OnFoot),
                  "Turn to the kitchen fire and spray it.");
    add_objective(o, add_marker(ctx, "Marker_1_Yard", site.at(8, 12), MarkerRole::OnFoot),
                  "The fire is out. Leave by the kitchen back door.");
}

}  // namespace scenes::levels
