// The Mission Mode town: the roads, the fire station and the buildings that all ten Mission Mode levels
// share, and one named site per level where its fire burns. The levels build only their own spawn points,
// markers, fires and cut-scenes (level_kit.h), placed with the coordinates below.
//
// Map (x east, z north, metres; y up, ground at 0). Three avenues run north-south at x = -120, 0, 120 and
// three streets east-west at z = -120, 0, 120, each 12 m wide and from -126 to 126, so they meet in nine
// junctions and ring four blocks. Roads are flat boxes on the layer "Road" with their top at y = 0.02.
//
//        x=-120          x=0           x=120
//   z=120  +---- North Street -----------+        (Tower helipad north of it at x=80)
//          |  Clinic     |  Tower(18 m)  |
//          |Warehouse    |  School       |
//          |  Hotel      |  Apartments   |
//   z=0    +---- Main Street ------------+
//          |  Library    |  Bakery       |
//          |  Market     |Garage Factory |
//          |Station      |               |
//   z=-120 +---- South Street -----------+
//         West          Centre          East Avenue
//
// The fire station stands in the south-west block with its yard (on "Road") opening south onto South
// Street; the trucks start in its bays facing south. Every building is a box with a collider of the same
// footprint on the layer "Building". Between each road's edge and the buildings lies at least 8 m of open
// ground, so the firefighter can walk along every road.
//
// A site is a building facing one road. From the road's centre toward the building: the truck stop (road
// centre, where a truck marker or a truck spawn goes), the curb (8 m in, 6 m to one side: where the
// firefighter gets out), the spray spot (12 m in) and the fire (20 m in, 2 m before the facade, which is
// 22 m in). The fire is kSprayDistance from the spray spot and more than kJetReachClearance from the truck
// stop and the curb. Levels 2 to 10 pick their markers from these points or near them; keep markers off
// the buildings and at least a marker radius away from every spawn point.
//
// The helicopter: the checkpoint course's pad ("HelipadSpawn", x -15, z -30) and the Tower helipad
// (kTowerHelipad, a flat pad north of North Street) are where it can start; the Tower's flat roof, 18 m up
// (under the ceiling of forward flight, about 26 m), takes a helicopter marker (kTowerRoof) with open sky
// above it.
//
// Building Mode worlds are built away from the town: at 250 m or more from its centre on x or z (the
// ground reaches 500 m each way).
//
// Ownership: everything belongs to the scene being built. Must not: hold game logic, or build anything a
// single level owns (fires, markers, spawn points live under the level's slot).
#pragma once

#include <array>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace scenes::town {

using engine::Vector3;

// --- Roads -------------------------------------------------------------------------------------------------

inline constexpr float kRoadWidth = 12;
// Roads run from -kRoadReach to kRoadReach along their length.
inline constexpr float kRoadReach = 126;
// Centre lines: x of the avenues (north-south), z of the streets (east-west).
inline constexpr std::array<float, 3> kAvenues = {-120, 0, 120};
inline constexpr std::array<float, 3> kStreets = {-120, 0, 120};
// Top of a road above the ground.
inline constexpr float kRoadTop = 0.02f;

// --- The fire station --------------------------------------------------------------------------------------

struct Station {
    Vector3 building_center, building_size;  // x -106..-78, z -96..-80, 10 m high
    Vector3 yard_center, yard_size;          // x -106..-78, z -114..-96, on "Road", touching South Street
    std::array<Vector3, 3> truck_bays;       // truck spawns in the yard, facing south (yaw 180)
    Vector3 firefighter;                     // the firefighter's spawn by the station door, in the yard
    Vector3 return_point;                    // centre of the yard's free part: a truck marker to come back to
};
inline constexpr Station kStation{
    {-92, 5, -88},
    {28, 10, 16},
    {-92, 0, -105},
    {28, 0.04f, 18},
    {{{-98, 0, -103}, {-92, 0, -103}, {-86, 0, -103}}},
    {-102, 0, -98},
    {-94, 0, -110},
};
// Heading of the trucks in their bays (south, toward South Street).
inline constexpr float kStationTruckYaw = 180;

// --- Sites -------------------------------------------------------------------------------------------------

// On which side of its road a site's building stands.
enum class Facing { SouthOfStreet, NorthOfStreet, WestOfAvenue, EastOfAvenue };

struct Site {
    const char* name;
    Vector3 truck_stop;       // road centre in front of the building
    Vector3 curb;             // 8 m in from the road centre, 6 m to the west (street) or south (avenue) side
    Vector3 spray;            // 12 m in: where the firefighter stands to spray
    Vector3 fire;             // 20 m in: the fire's base
    float toward_building;    // yaw from the road toward the building (he faces the fire with it)
    float along_road;         // yaw along the road, east (streets) or north (avenues); +180 the other way
    Vector3 building_center;  // the building: 24 m along the road, 28 m deep, `building_size.y` high
    Vector3 building_size;
};

// A site whose building stands on side `facing` of the road at `road` (a street's z or an avenue's x),
// centred at `along` on that road, `height` metres high.
constexpr Site make_site(const char* name, Facing facing, float road, float along, float height = 10) {
    const bool street = facing == Facing::SouthOfStreet || facing == Facing::NorthOfStreet;
    const float sign = (facing == Facing::NorthOfStreet || facing == Facing::EastOfAvenue) ? 1.0f : -1.0f;
    const Vector3 stop = street ? Vector3{along, 0, road} : Vector3{road, 0, along};
    const Vector3 in = street ? Vector3{0, 0, sign} : Vector3{sign, 0, 0};
    const Vector3 side = street ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
    const float toward = street ? (sign > 0 ? 0.0f : 180.0f) : (sign > 0 ? 90.0f : 270.0f);
    const Vector3 size = street ? Vector3{24, height, 28} : Vector3{28, height, 24};
    return Site{name,
                stop,
                stop + in * 8 - side * 6,
                stop + in * 12,
                stop + in * 20,
                toward,
                street ? 90.0f : 0.0f,
                stop + in * 36 + Vector3{0, height / 2, 0},
                size};
}

// One site per Mission Mode level (level 4 has two fires: kMarket first, then kSchool).
inline constexpr Site kBakery = make_site("Bakery", Facing::SouthOfStreet, 0, 52);          // level 1
inline constexpr Site kApartments = make_site("Apartments", Facing::NorthOfStreet, 0, 50);  // level 2
inline constexpr Site kWarehouse = make_site("Warehouse", Facing::EastOfAvenue, -120, 60);  // level 3
inline constexpr Site kMarket = make_site("Market", Facing::WestOfAvenue, 0, -60);          // level 4
inline constexpr Site kSchool = make_site("School", Facing::WestOfAvenue, 120, 60);         // level 4
inline constexpr Site kClinic = make_site("Clinic", Facing::SouthOfStreet, 120, -50);       // level 5
inline constexpr Site kGarage = make_site("Garage", Facing::EastOfAvenue, 0, -80);          // level 6
inline constexpr Site kTower = make_site("Tower", Facing::SouthOfStreet, 120, 40, 18);      // level 7
inline constexpr Site kLibrary = make_site("Library", Facing::SouthOfStreet, 0, -64);       // level 8
inline constexpr Site kHotel = make_site("Hotel", Facing::NorthOfStreet, 0, -50);           // level 9
inline constexpr Site kFactory = make_site("Factory", Facing::WestOfAvenue, 120, -60);      // level 10

inline constexpr std::array<const Site*, 11> kSites = {&kBakery,  &kApartments, &kWarehouse, &kMarket,
                                                       &kSchool,  &kClinic,     &kGarage,    &kTower,
                                                       &kLibrary, &kHotel,      &kFactory};

// The helicopter's pad north of North Street (a flat 16 m square) and the Tower's roof (a marker there).
inline constexpr Vector3 kTowerHelipad{80, 0, 150};
inline constexpr Vector3 kTowerRoof{40, 18, 84};

// --- Building ----------------------------------------------------------------------------------------------

// Builds the town under a root object "Town" in the scene being built (or the active scene): the roads,
// the station, the sites' buildings, the other buildings and the Tower helipad. Returns the root.
engine::SceneObject& build_town();

}  // namespace scenes::town
