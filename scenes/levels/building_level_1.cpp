// Building Mode level 1: smoke pours from a bungalow. The firefighter goes in by the front door, finds the
// child in the back bedroom, carries her through the living room and the kitchen out of the back door and
// across the garden to the ambulance.
//
// Plan (site origin at the house's centre; x east, z north): the house spans x -10..10, z -7..7. West half:
// living room (south, front door in the south wall at x -4) and bedroom (north, doorway at x -4). East half:
// kitchen (south, back door in the east wall at z -3) and bathroom (north). The living room and the kitchen
// meet through a doorway in the middle wall at z -3. The ambulance waits in the garden to the south-east.
#include "game/missions/b_level_1.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;
using engine::Vector3;

constexpr Vector3 kOrigin{320, 0, -360};

}  // namespace

void build_building_level_1(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_1>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The house.
    add_floor(site, "Lawn", {-30, -30}, {34, 20}, Color::from_rgba8(86, 140, 70), 0.006f);
    add_floor(site, "Carpet", {-10, -7}, {0, 1}, Color::from_rgba8(150, 90, 70));
    add_floor(site, "Tiles", {0, -7}, {10, 1}, Color::from_rgba8(200, 200, 190));
    add_floor(site, "BedroomFloor", {-10, 1}, {0, 7}, Color::from_rgba8(170, 130, 90));
    add_floor(site, "BathroomFloor", {0, 1}, {10, 7}, Color::from_rgba8(220, 230, 235));
    add_outer_walls(site, "House", {-10, -7}, {10, 7}, {.south = {{6}}, .east = {{4}}});
    add_wall(site, "MiddleWall", {0, -7}, {0, 7}, {{4}});
    add_wall(site, "BedroomWall", {-10, 1}, {0, 1}, {{6}});
    add_wall(site, "BathroomWall", {0, 1}, {10, 1}, {{5}});
    add_roof(site, "Roof", {-10, -7}, {10, 7});
    add_furniture(site, "Bed", {-8.3f, 4.5f}, {1.6f, 0.6f, 2.2f}, Color::from_rgba8(230, 230, 240));
    add_furniture(site, "Wardrobe", {-1.2f, 6}, {1.6f, 2, 0.8f}, Color::from_rgba8(120, 80, 50));
    add_furniture(site, "Sofa", {-8.5f, -3}, {1, 0.9f, 2.4f}, Color::from_rgba8(70, 90, 130));
    add_furniture(site, "LowTable", {-6.8f, -3}, {0.8f, 0.45f, 1.2f}, Color::from_rgba8(120, 80, 50));
    add_furniture(site, "Counter", {5, -6.3f}, {6, 0.9f, 0.8f}, Color::from_rgba8(160, 160, 150));
    add_furniture(site, "KitchenTable", {4, -0.6f}, {1.2f, 0.75f, 1.2f}, Color::from_rgba8(150, 110, 70));
    add_furniture(site, "Bath", {7.5f, 5.5f}, {2, 0.6f, 0.9f}, Color::from_rgba8(240, 240, 245));
    // Smoke rising from the roof, high above anyone's head.
    add_prop(ctx, "Smoke", engine::ShapeKind::Capsule, {5, 16, 5}, Color::from_rgba8(80, 80, 86, 170),
             site.at(-5, 3, 12), 0, false);

    // The child, in the bedroom and then in his arms, and safe by the ambulance.
    engine::SceneObject& lying = add_casualty(site, "Child", {-5.5f, 4.8f}, 90);
    engine::SceneObject& carried = add_carried(site, "CarriedChild");
    engine::SceneObject& safe = add_rescued(site, "RescuedChild", {21, -11.5f}, 180);
    add_ambulance(site, "Ambulance", {24, -9}, 0);

    // Spawn points.
    o.Positions.push_back(add_spawn(ctx, "Spawn_0_FrontGarden", site.at(-4, -14), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_LivingRoom", site.at(-2, -1.5f), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Bedroom", site.at(-2.5f, 4), 180));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_BackDoor", site.at(13, -3), 90));

    // Objectives 0..3 with what each says.
    add_objective(o, add_marker(ctx, "Marker_0_FrontDoor", site.at(-4, -3.5f), MarkerRole::OnFoot),
                  "Go in through the front door of the house.");
    add_objective(o,
                  add_marker(ctx, "Marker_1_Child", site.at(-5.5f, 4.8f), MarkerRole::OnFoot, {carried.ref()},
                             {lying.ref()}),
                  "Find the child in the back bedroom.");
    add_objective(o, add_marker(ctx, "Marker_2_KitchenDoor", site.at(7.5f, -3), MarkerRole::OnFoot),
                  "Carry the child out through the kitchen door.");
    add_objective(o,
                  add_marker(ctx, "Marker_3_Ambulance", site.at(20, -9), MarkerRole::OnFoot, {safe.ref()},
                             {carried.ref()}),
                  "Carry the child to the ambulance.");

    // The opening: in from the road, round the smoking house, down to the front door.
    CutsceneOptions cut;
    cut.seconds = 10;
    cut.path = {
        {0, site.at(-30, -40, 18), site.at(0, 0, 4)},
        {4, site.at(25, -25, 14), site.at(0, 0, 6)},
        {7, site.at(20, 18, 12), site.at(-5, 3, 10)},
        {10, site.at(-4, -22, 3), site.at(-4, -7, 1.5f)},
    };
    o.CutScene.push_back(add_cutscene(ctx, "OpeningCutscene", cut));
}

}  // namespace scenes::levels
