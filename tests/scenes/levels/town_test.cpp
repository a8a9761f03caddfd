/*
 * Builds the town without a mission or traffic and checks its plan: roads, buildings, the sites of
 * the fires, the station yard and the tower. The fixture reduces each drawn shape on the "Road"
 * and "Building" layers to a footprint, and the tests compare the town's published points with
 * those footprints. Most of the checks are plain geometry and need no engine step. The footprints
 * ignore rotation, so they hold for shapes lined up with the axes.
 */
#include "scenes/levels/town.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "scenes/levels/level_kit.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector3;
using namespace scenes::town;

namespace {

// A footprint on the ground: x0..x1, z0..z1.
struct Footprint {
    std::string name;
    float x0, x1, z0, z1, top;
    // A positive margin widens the box on each side, so this asks whether the point is inside or
    // within that distance of an edge along each axis.
    bool contains(Vector3 p, float margin = 0) const {
        return p.x >= x0 - margin && p.x <= x1 + margin && p.z >= z0 - margin && p.z <= z1 + margin;
    }
    // Tells whether the gap between the two is smaller than the margin. Boxes 1.5 apart in x and
    // level in z overlap with a margin of 2, but not with a margin of 1.
    bool overlaps(const Footprint& o, float margin = 0) const {
        return x0 - margin < o.x1 && o.x0 < x1 + margin && z0 - margin < o.z1 && o.z0 < z1 + margin;
    }
    // True when the straight walk from a to b passes through it (sampled every 0.25 m).
    bool crossed_by(Vector3 a, Vector3 b, float margin) const {
        // The added 1 keeps the step count above zero when both points are the same, which would
        // otherwise divide by zero below. A walk of 10 m gives 41 steps, just under 0.25 m each,
        // and both ends are tested.
        const int steps = static_cast<int>(Vector3::distance(a, b) / 0.25f) + 1;
        for (int i = 0; i <= steps; ++i)
            if (contains(Vector3::lerp(a, b, static_cast<float>(i) / static_cast<float>(steps)), margin))
                return true;
        return false;
    }
};

// The object must have a Shape, since it is used without a check; the fixture filters out those
// that lack one. `top` is the height of the upper face, not the thickness.
Footprint footprint_of(const SceneObject& o) {
    const auto* shape = o.get_component<engine::Shape>();
    const Vector3 c = o.transform().position();
    const Vector3 h = shape->size * 0.5f;
    return {o.name(), c.x - h.x, c.x + h.x, c.z - h.z, c.z + h.z, c.y + h.y};
}

// The town on its own, split into what it draws on each layer.
class TownTest : public testing_support::EngineTest {
  protected:
    TownTest() {
        build_town();
        for (const auto& o : engine_.active_scene().objects()) {
            const auto* shape = o->get_component<engine::Shape>();
            // A shape of kind None draws nothing, so it has no footprint to record.
            if (!shape || shape->kind == engine::ShapeKind::None) continue;
            if (o->layer() == engine::layer_by_name("Road")) roads.push_back(footprint_of(*o));
            if (o->layer() == engine::layer_by_name("Building")) buildings.push_back(footprint_of(*o));
        }
    }
    bool on_road(Vector3 p) const {
        for (const Footprint& r : roads)
            if (r.contains(p)) return true;
        return false;
    }
    // Gives the first building that holds the point, or null if none does. Height is not looked
    // at, so a point on a roof finds the building under it. The pointer leads into `buildings` and
    // lasts as long as that list is left unchanged.
    const Footprint* building_at(Vector3 p, float margin = 0) const {
        for (const Footprint& b : buildings)
            if (b.contains(p, margin)) return &b;
        return nullptr;
    }

    std::vector<Footprint> roads, buildings;
};

TEST_F(TownTest, RoadsAreFlatAndEverySolidBuildingHasItsOwnFootprintAsCollider) {
    EXPECT_EQ(roads.size(), kAvenues.size() + kStreets.size() + 1) << "the avenues, the streets, the yard";
    for (const auto& o : engine_.active_scene().objects()) {
        SCOPED_TRACE(o->name());
        const auto* shape = o->get_component<engine::Shape>();
        if (o->layer() == engine::layer_by_name("Road")) {
            EXPECT_LE(shape->size.y, 0.1f);
            // The upper face may rise at most 5 cm above the ground, so nobody trips over the edge
            // of a road.
            EXPECT_LE(o->transform().position().y + shape->size.y / 2, 0.05f);
            EXPECT_EQ(o->get_component<engine::Collider>(), nullptr) << "nothing on a road blocks";
        }
        if (o->layer() == engine::layer_by_name("Building")) {
            const auto* box = o->get_component<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->is_trigger());
            // Collider and drawing have to agree in size, because the other tests judge buildings
            // by their drawn shape while walking and spraying meet the collider.
            EXPECT_EQ(box->size(), shape->size);
            EXPECT_NEAR(o->transform().position().y - shape->size.y / 2, 0, 1e-4) << "stands on the ground";
        }
    }
}

TEST_F(TownTest, BuildingsLeaveTheRoadsTheirSidewalksAndEachOther) {
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        SCOPED_TRACE(buildings[i].name);
        for (const Footprint& r : roads) {
            // The yard is left out because the station stands right beside it, closer than the 8 m
            // kept along the streets.
            if (r.name != "StationYard") {
                EXPECT_FALSE(buildings[i].overlaps(r, 8)) << r.name;
            }
        }
        // Starting at i + 1 visits each pair once and never compares a building with itself.
        for (std::size_t j = i + 1; j < buildings.size(); ++j) {
            EXPECT_FALSE(buildings[i].overlaps(buildings[j], 2)) << buildings[j].name;
        }
    }
}

TEST_F(TownTest, EachSiteHasAStopOnTheRoadAClearWalkToItsSpraySpotAndItsFireOutOfReachFromTheRoad) {
    using scenes::levels::kJetReachClearance;
    using scenes::levels::kSprayDistance;
    for (const Site* s : kSites) {
        SCOPED_TRACE(s->name);
        EXPECT_TRUE(on_road(s->truck_stop));
        EXPECT_FALSE(on_road(s->curb));
        EXPECT_FALSE(on_road(s->spray));
        // The margin of 1 keeps each of these points at least 1 m from a wall, so there is room to
        // stand there.
        for (Vector3 p : {s->truck_stop, s->curb, s->spray, s->fire}) EXPECT_EQ(building_at(p, 1), nullptr);
        // The walk from the curb to the spray spot is clear, and the fire stands before the site's building.
        for (const Footprint& b : buildings) {
            EXPECT_FALSE(b.crossed_by(s->curb, s->spray, 1)) << b.name;
        }
        // Carries the line from the spray spot 3 m past the fire; that point has to be inside a
        // building, which shows that the fire burns at its front and not in the open.
        EXPECT_NE(building_at(s->fire + (s->fire - s->spray).normalized() * 3), nullptr);
        EXPECT_NEAR(Vector3::distance(s->spray, s->fire), kSprayDistance, 1e-4);
        EXPECT_GT(Vector3::distance(s->curb, s->fire), kJetReachClearance);
        EXPECT_GT(Vector3::distance(s->truck_stop, s->fire), kJetReachClearance);
        // Facing `toward_building` from the spray spot looks straight at the fire.
        const float yaw = s->toward_building * 3.14159265f / 180;
        const Vector3 look{std::sin(yaw), 0, std::cos(yaw)};
        // Both vectors have length 1, so the product is the cosine of the angle between them;
        // 0.999 allows about 2.5 degrees.
        EXPECT_GT(Vector3::dot(look, (s->fire - s->spray).normalized()), 0.999f);
    }
}

TEST_F(TownTest, TheStationYardOpensOnSouthStreetWithTheBaysAndTheDoorInIt) {
    // Starts as an empty box at the origin, so if no road bears the name the checks below fail
    // instead of reading garbage.
    Footprint yard{};
    for (const Footprint& r : roads)
        if (r.name == "StationYard") yard = r;
    // The street's centre line plus half the road's width is its edge. A gap here would leave the
    // trucks a strip without road between the yard and the street.
    EXPECT_NEAR(yard.z0, kStreets[0] + kRoadWidth / 2, 1e-4) << "it touches South Street's edge";
    for (Vector3 bay : kStation.truck_bays) {
        EXPECT_TRUE(yard.contains(bay));
        EXPECT_EQ(building_at(bay, 4), nullptr) << "a truck's half-length from every building";
    }
    EXPECT_TRUE(yard.contains(kStation.firefighter));
    EXPECT_EQ(building_at(kStation.firefighter, 1), nullptr);
    EXPECT_TRUE(yard.contains(kStation.return_point));
}

TEST_F(TownTest, TheTowerRoofIsItsTopAndItsHelipadIsOpenGround) {
    // The lookup ignores height, so the roof point finds the tower it lies on; the height is
    // compared separately below.
    const Footprint* tower = building_at(kTowerRoof);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->name, "Tower");
    EXPECT_NEAR(tower->top, kTowerRoof.y, 1e-4);
    EXPECT_FALSE(on_road(kTowerHelipad));
    // A margin of 20 asks for open ground well beyond the pad itself, with no building close by on
    // any side.
    EXPECT_EQ(building_at(kTowerHelipad, 20), nullptr);
}

}  // namespace
