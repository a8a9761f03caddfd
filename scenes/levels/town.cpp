#include "scenes/levels/town.h"

#include <string>

#include "engine/math/color.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "scenes/build_helpers.h"
#include "scenes/levels/town_props.h"

namespace scenes::town {

namespace {

using engine::Color;
using engine::SceneObject;

const Color kAsphalt = Color::from_rgba8(58, 60, 66);
const Color kYard = Color::from_rgba8(84, 86, 92);
const Color kStationRed = Color::from_rgba8(176, 42, 36);
const Color kPad = Color::from_rgba8(70, 74, 80);

// A building: a drawn box standing on the ground with a collider of the same footprint.
SceneObject& building(SceneObject& town, const std::string& name, Vector3 center, Vector3 size, Color color) {
    SceneObject& o = world_object(name, engine::ShapeKind::Box, size, color, center, &town);
    o.add_component<engine::BoxCollider>(size);
    put_on_layer(o, "Building");
    return o;
}

// A flat drawn strip on the ground; nothing blocks on it.
SceneObject& flat(SceneObject& town, const std::string& name, Vector3 center, Vector3 size, Color color,
                  const char* layer) {
    SceneObject& o = world_object(name, engine::ShapeKind::Box, size, color, center, &town);
    put_on_layer(o, layer);
    return o;
}

// A box from its footprint's corners (x0..x1, z0..z1) and height.
void block_building(SceneObject& town, const std::string& name, float x0, float x1, float z0, float z1,
                    float height, Color color) {
    building(town, name, {(x0 + x1) / 2, height / 2, (z0 + z1) / 2}, {x1 - x0, height, z1 - z0}, color);
}

}  // namespace

SceneObject& build_town() {
    SceneObject& town = empty_object("Town", {0, 0, 0});

    // Roads: each a flat box sunk so that its top is kRoadTop above the ground; they overlap at junctions.
    const float length = 2 * kRoadReach;
    for (std::size_t i = 0; i < kAvenues.size(); ++i) {
        flat(town, "Avenue_" + std::to_string(i + 1), {kAvenues[i], 0, 0}, {kRoadWidth, 2 * kRoadTop, length},
             kAsphalt, "Road");
    }
    for (std::size_t i = 0; i < kStreets.size(); ++i) {
        flat(town, "Street_" + std::to_string(i + 1), {0, 0, kStreets[i]}, {length, 2 * kRoadTop, kRoadWidth},
             kAsphalt, "Road");
    }

    // The fire station and its yard, which touches South Street.
    building(town, "FireStation", kStation.building_center, kStation.building_size, kStationRed);
    flat(town, "StationYard", kStation.yard_center,
         {kStation.yard_size.x, 2 * kRoadTop, kStation.yard_size.z}, kYard, "Road");

    // One building per site.
    for (const Site* site : kSites) {
        building(town, site->name, site->building_center, site->building_size,
                 Color::from_rgba8(150, 140, 128));
    }

    // The other buildings, clear of the sites' yards, the station and the helicopter course's rings.
    const Color grey = Color::from_rgba8(128, 132, 140);
    const Color brick = Color::from_rgba8(150, 92, 72);
    block_building(town, "Offices", -44, -24, -106, -88, 8, grey);
    block_building(town, "RowHouses", -104, -86, -66, -20, 8, brick);
    block_building(town, "Depot", 70, 104, -106, -86, 8, grey);
    block_building(town, "Shops", 78, 104, -40, -16, 8, brick);
    block_building(town, "Cottages", -104, -80, 84, 106, 8, brick);
    block_building(town, "Chapel", -34, -24, 40, 64, 9, grey);
    block_building(town, "Bank", 14, 30, 26, 60, 10, grey);
    block_building(town, "Terrace", 78, 104, 84, 106, 8, brick);

    // The Tower's helipad: a flat painted square north of North Street.
    flat(town, "TowerHelipad", kTowerHelipad, {16, 2 * kRoadTop + 0.02f, 16}, kPad, "Default");
    build_town_props(town);
    return town;
}

}  // namespace scenes::town
