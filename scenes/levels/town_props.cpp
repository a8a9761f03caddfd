#include "scenes/levels/town_props.h"

#include <array>
#include <string>

#include "engine/math/color.h"
#include "engine/math/math.h"
#include "scenes/levels/town.h"
#include "scenes/props_piece.h"

namespace scenes::town {

namespace {

using engine::Color;
using engine::Vector3;

constexpr float kRing = 120;         // centre line of the ring's avenues and streets
constexpr float kLane = 3;           // a lane's centre from the road's centre line
constexpr float kLightOffset = 7.5;  // street lights from the centre line: 1.5 m beyond the road's edge
constexpr float kLightEvery = 36;
constexpr float kCanalZ = 210;

}  // namespace

void build_town_props(engine::SceneObject& town) {
    // Counterclockwise seen from above (east along South Street first) keeps the outer lane on the right.
    const float outer = kRing + kLane, inner = kRing - kLane;
    const std::array<Vector3, 4> outer_loop = {
        Vector3{-outer, 0, -outer}, {outer, 0, -outer}, {outer, 0, outer}, {-outer, 0, outer}};
    const std::array<Vector3, 4> inner_loop = {
        Vector3{-inner, 0, -inner}, {-inner, 0, inner}, {inner, 0, inner}, {inner, 0, -inner}};
    struct Car {
        const char* name;
        const std::array<Vector3, 4>& loop;
        int start;
        Color color;
    };
    const Car cars[] = {
        {"TrafficCar_1", outer_loop, 0, Color::from_rgba8(40, 90, 170)},
        {"TrafficCar_2", outer_loop, 2, Color::from_rgba8(225, 225, 220)},
        {"TrafficCar_3", inner_loop, 1, Color::from_rgba8(60, 140, 70)},
    };
    for (const Car& c : cars) {
        TrafficCarOptions o;
        o.name = c.name;
        o.loop.assign(c.loop.begin(), c.loop.end());
        o.start_at = c.start;
        o.color = c.color;
        build_traffic_car(o, &town);
    }

    // Along the outer side of each of the ring's four roads, clear of the corners.
    const float out = kRing + kLightOffset;
    for (float along = -108; along <= 108; along += kLightEvery) {
        for (const Vector3 at : {Vector3{along, 0, -out}, Vector3{along, 0, out}, Vector3{-out, 0, along},
                                 Vector3{out, 0, along}})
            build_flickering_light(at, FlickerKind::Street, &town);
    }

    build_river({0, 0, kCanalZ}, {10, 300}, 90, &town);
}

}  // namespace scenes::town
