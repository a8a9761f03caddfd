/*
 * Builds the whole town once per test and checks its traffic, street lights and canal against the
 * roads. The fixture turns each drawn road into a flat rectangle and collects the cars, and the
 * tests compare waypoints, colliders and moving cars with those rectangles. Two tests look at the
 * layout as built, while the last one runs the engine for a simulated minute and watches the cars
 * drive. The rectangles are taken once, after the first step, so the roads must not move
 * afterwards.
 */
#include "scenes/levels/town_props.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "game/world/light_flicker.h"
#include "game/world/traffic_car_handler.h"
#include "kits/waypoints/waypoints.h"
#include "scenes/levels/town.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Ground-plan boxes: x0..x1, z0..z1.
struct Plan {
    float x0, x1, z0, z1;
    // A positive inset shrinks the box on each side: with x from 0 to 10 and an inset of 1.2, only
    // x from 1.2 to 8.8 counts as inside. Height is ignored.
    bool contains(Vector3 p, float inset = 0) const {
        return p.x >= x0 + inset && p.x <= x1 - inset && p.z >= z0 + inset && p.z <= z1 - inset;
    }
    // The comparisons are strict, so two boxes that merely share an edge do not overlap.
    bool overlaps(const Plan& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
};

Plan plan_of(const engine::Aabb& b) {
    return {b.min.x, b.max.x, b.min.z, b.max.z};
}

// The whole town with its props, and the plans of its roads (drawn) and solid things (colliders).
class TownPropsTest : public testing_support::EngineTest {
  protected:
    TownPropsTest() {
        SceneObject& ground = engine::create_object("Ground");
        // The box is 1 high and centred half a metre down, which puts its top at height 0.
        ground.add_component<engine::BoxCollider>(Vector3{1000, 1, 1000}, Vector3{0, -0.5f, 0});
        scenes::town::build_town();
        engine_.step(1.0 / 60);
        const int road = engine::layer_by_name("Road");
        for (const auto& o : engine_.active_scene().objects()) {
            if (o->layer() == road)
                if (auto* s = o->get_component<engine::Shape>()) {
                    // Uses position and size only, so it holds for road pieces that are not
                    // rotated.
                    const Vector3 c = o->transform().position(), h = s->size * 0.5f;
                    roads.push_back({c.x - h.x, c.x + h.x, c.z - h.z, c.z + h.z});
                }
            if (o->get_component<trafficCarHandler>()) cars.push_back(o.get());
        }
    }
    // One road has to hold the point with the full inset; two neighbouring pieces do not add up. A
    // point close to a seam passes only if a single piece reaches far enough around it.
    bool on_road(Vector3 p, float inset = 0) const {
        for (const Plan& r : roads)
            if (r.contains(p, inset)) return true;
        return false;
    }
    std::vector<Plan> roads;
    std::vector<SceneObject*> cars;
};

TEST_F(TownPropsTest, TrafficKeepsToTheRoadsInLanesThatNeverMeet) {
    // Asserted because the lanes are compared below by fixed index, up to loops[2].
    ASSERT_EQ(cars.size(), 3u);
    std::vector<std::vector<Vector3>> loops;
    for (SceneObject* car : cars) {
        SCOPED_TRACE(car->name());
        EXPECT_EQ(car->layer(), engine::layer_by_name("Traffic"));
        std::vector<Vector3> loop;
        for (const auto& w : car->get_component<kits::waypoints::WaypointFollower>()->waypoints) {
            EXPECT_TRUE(on_road(w->position(), 1.2f)) << w->position();  // the whole car on the road
            loop.push_back(w->position());
        }
        loops.push_back(loop);
    }
    // Two lanes: the cars sharing one drive it the same way round; the other lane is 6 m off everywhere.
    EXPECT_EQ(loops[0], loops[1]);
    // Compares each waypoint of one lane with each of the other. Corners set off by 6 along both
    // axes lie 6 times the square root of 2 apart, about 8.49; the bound is 8.45 to leave room for
    // rounding.
    for (std::size_t i = 0; i < loops[0].size(); ++i)
        for (std::size_t j = 0; j < loops[2].size(); ++j)
            EXPECT_GE(Vector3::distance(loops[0][i], loops[2][j]), 6.0f * 1.41f - 0.01f);
}

TEST_F(TownPropsTest, LightsAndTheCanalStayOffTheRoadsAndEveryLightFlickers) {
    int lights = 0;
    for (const auto& o : engine_.active_scene().objects()) {
        if (o->name() == "StreetLight") {
            ++lights;
            SCOPED_TRACE(o->transform().position());
            const Plan pole = plan_of(o->get_component<engine::Collider>()->bounds());
            // The pole's collider is what counts here, so a lamp arm without a collider of its own
            // may hang over the road.
            for (const Plan& r : roads) EXPECT_FALSE(pole.overlaps(r));
            EXPECT_NE(o->get_component_in_children<LightFlicker>(), nullptr);
        }
        if (o->name() == "River") {
            const Vector3 c = o->transform().position();
            // Takes the canal as 300 long in x and 10 wide in z around its centre. These extents
            // are written out here and have to follow the canal if it is resized.
            for (const Plan& r : roads) EXPECT_FALSE(r.overlaps({c.x - 150, c.x + 150, c.z - 5, c.z + 5}));
        }
    }
    // Guards the loop above too: if the lights were renamed, it would check nothing and still pass
    // without this count.
    EXPECT_EQ(lights, 28);
}

TEST_F(TownPropsTest, TheCarsGoRoundAndRoundWithNothingInTheTownStoppingThemForGood) {
    std::vector<Vector3> last;
    // Sums the distance of each frame rather than the distance from the start, since a car that
    // finishes its loop is back where it began.
    std::vector<float> travelled(cars.size(), 0);
    for (SceneObject* car : cars) last.push_back(car->transform().position());
    for (int frame = 0; frame < 60 * 30; ++frame) {  // a minute at 30 frames a second
        engine_.step(1.0 / 30);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const Vector3 now = cars[i]->transform().position();
            travelled[i] += Vector3::distance(now, last[i]);
            last[i] = now;
            // Tests the car's centre without an inset, so it may cut a corner a little but not
            // leave the road. Asserting stops at the first bad frame instead of reporting
            // hundreds.
            ASSERT_TRUE(on_road(now)) << cars[i]->name() << " at " << now;
        }
    }
    // Over 60 seconds this asks for an average of a little under 3 m a second, which leaves time
    // for short stops but not for a car that is stuck.
    for (std::size_t i = 0; i < cars.size(); ++i) EXPECT_GT(travelled[i], 170.0f) << cars[i]->name();
    EXPECT_TRUE(errors().empty());
}

}  // namespace
