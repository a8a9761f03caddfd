// Building Mode level 8: smoke on the ground floor of a hotel. The firefighter breaks the locked door of a
// guest room with the axe, carries the guest out to the ambulance, comes back for the locked room at the far
// end of the corridor, breaks that door too and carries the second guest out.
//
// Plan (site origin at the hotel's centre; x east, z north): the hotel spans x -20..20, z -8..8, entrance in
// the west wall at z 0 into the lobby (x -20..-8). A corridor runs east from the lobby between z -2 and 2.
// Room 1 (south, x -8..2) has its locked door at x -3; room 2 (north, x 8..20) at x 13. The other rooms are
// closed. The ambulance waits west of the entrance.
#include "game/missions/b_level_8.h"
#include "scenes/levels/building_kit.h"
#include "scenes/levels/level_builders.h"
#include "scenes/levels/level_kit.h"

namespace scenes::levels {

namespace {

using engine::Color;

constexpr engine::Vector3 kOrigin{-320, 0, 0};
const Color kBed = Color::from_rgba8(230, 230, 240);
const Color kWood = Color::from_rgba8(120, 80, 50);

}  // namespace

void build_building_level_8(LevelContext& ctx) {
    auto& script = ctx.level.add_component<BLevel_8>();
    script.resposible = ctx.holder;
    Objective& o = script.Objectives;
    Site site{ctx, kOrigin};

    // The hotel.
    add_floor(site, "Drive", {-40, -20}, {26, 20}, Color::from_rgba8(96, 96, 100), 0.006f);
    add_floor(site, "Carpet", {-20, -8}, {20, 8}, Color::from_rgba8(120, 40, 50));
    add_outer_walls(site, "Hotel", {-20, -8}, {20, 8}, {.west = {{8}}});
    add_wall(site, "CorridorSouth", {-8, -2}, {20, -2}, {{5}});
    add_wall(site, "CorridorNorth", {-8, 2}, {20, 2}, {{21}});
    add_wall(site, "LobbySouth", {-8, -8}, {-8, -2});
    add_wall(site, "LobbyNorth", {-8, 2}, {-8, 8});
    add_wall(site, "Room1East", {2, -8}, {2, -2});
    add_wall(site, "Room2West", {8, 2}, {8, 8});
    add_roof(site, "Roof", {-20, -8}, {20, 8});
    add_furniture(site, "Reception", {-16, 5.5f}, {4, 1.1f, 1}, kWood);
    add_furniture(site, "Bed_1", {-6.2f, -6}, {2, 0.6f, 2.2f}, kBed);
    add_furniture(site, "Bed_2", {10.2f, 6}, {2, 0.6f, 2.2f}, kBed);
    add_furniture(site, "Wardrobe_1", {1.2f, -7.2f}, {1.2f, 2, 0.8f}, kWood);

    // The two locked doors, each with its axe scene, seen from inside the corridor.
    AxeDoorOptions first;
    first.name = "Room1Door";
    first.size = {kDoorway, kLintel, 0.12f};
    const AxeDoor room_1 = build_axe_door(site.at(-3, -2), 180, first, &ctx.level);
    AxeDoorOptions second = first;
    second.name = "Room2Door";
    const AxeDoor room_2 = build_axe_door(site.at(13, 2), 0, second, &ctx.level);
    for (const AxeDoor* d : {&room_1, &room_2}) {
        place_axe_camera(*d, 2.2f, 3.4f);
        script._characterAxeAnim.push_back(d->axe_scene);
        script.Door.push_back(d->door);
    }

    engine::SceneObject& guest_1 = add_casualty(site, "Guest_1", {-0.5f, -5.5f}, 0);
    engine::SceneObject& carried_1 = add_carried(site, "CarriedGuest_1");
    engine::SceneObject& safe_1 = add_rescued(site, "RescuedGuest_1", {-28, -8.5f}, 90);
    engine::SceneObject& guest_2 = add_casualty(site, "Guest_2", {15.5f, 6}, 90);
    engine::SceneObject& carried_2 = add_carried(site, "CarriedGuest_2");
    engine::SceneObject& safe_2 = add_rescued(site, "RescuedGuest_2", {-28, 3}, 90);
    add_ambulance(site, "Ambulance", {-31.5f, -2}, 0);

    o.Positions.push_back(add_spawn(ctx, "Spawn_0_Drive", site.at(-25, 0), 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_1_Room1", site.at(-3, -4.5f), 180));
    o.Positions.push_back(add_spawn(ctx, "Spawn_2_Corridor", site.at(-6, 0), 270));
    o.Positions.push_back(add_spawn(ctx, "Spawn_3_Drive", site.at(-24, -2), 90));
    o.Positions.push_back(add_spawn(ctx, "Spawn_4_Room2", site.at(12.5f, 4.5f), 0));
    o.Positions.push_back(add_spawn(ctx, "Spawn_5_Corridor", site.at(10, 0), 270));

    add_objective(o, add_marker(ctx, "Marker_0_Room1Door", site.at(-3, 0.4f), MarkerRole::OnFoot),
                  "Go along the corridor to the locked room.");
    add_objective(o,
                  add_marker(ctx, "Marker_1_Guest", site.at(-0.5f, -5.5f), MarkerRole::OnFoot,
                             {carried_1.ref()}, {guest_1.ref()}),
                  "Find the guest in the room.");
    add_objective(o,
                  add_marker(ctx, "Marker_2_Ambulance", site.at(-27.5f, -5), MarkerRole::OnFoot,
                             {safe_1.ref()}, {carried_1.ref()}),
                  "Carry the guest out to the ambulance.");
    add_objective(o, add_marker(ctx, "Marker_3_Room2Door", site.at(13, -0.4f), MarkerRole::OnFoot),
                  "Go back to the locked room at the corridor's end.");
    add_objective(o,
                  add_marker(ctx, "Marker_4_Guest", site.at(15.5f, 6), MarkerRole::OnFoot, {carried_2.ref()},
                             {guest_2.ref()}),
                  "Find the second guest in that room.");
    add_objective(o,
                  add_marker(ctx, "Marker_5_Ambulance", site.at(-27.5f, 1), MarkerRole::OnFoot,
                             {safe_2.ref()}, {carried_2.ref()}),
                  "Carry the second guest to the ambulance.");
}

}  // namespace scenes::levels
