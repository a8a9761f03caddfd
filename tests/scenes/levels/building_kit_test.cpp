/*
 * Builds walls and ramps under an empty slot and measures what comes out, then looks at the people
 * of a Building Mode level in the opened gameplay scene. The kit tests build through `site`, whose
 * origin lies at (300, 0, 300), so site x 4 is world x 304. Wall sizes are read from the drawn
 * boxes; openings and slopes are read with physics rays, cast after sync_transforms().
 */
#include "scenes/levels/building_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/player_behaviour_status.h"
#include "support/engine_fixture.h"
#include "support/gameplay_fixture.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using namespace scenes::levels;

namespace {

class BuildingKitTest : public testing_support::EngineTest {
  protected:
    // Members are initialised in the order they are declared, so canvas and slot must stay above
    // ctx, and ctx above site.
    BuildingKitTest()
        : canvas(engine::ui::create_canvas("Canvas").object()),
          slot(engine::create_object("BLevel_1")),
          ctx{slot, canvas, {}, LevelMode::Building, 0},
          site{ctx, {300, 0, 300}} {}

    // The drawn boxes under the slot, with their world extents.
    struct Piece {
        std::string name;
        Vector3 lo, hi;
        bool solid_on_building;
    };
    // Looks at direct children only. The extents are the position plus and minus half the shape's
    // size, with no rotation applied, so they fit boxes lying along the axes.
    std::vector<Piece> pieces() {
        std::vector<Piece> out;
        for (engine::Transform* t : slot.transform().children()) {
            SceneObject& o = t->object();
            const auto* shape = o.get_component<engine::Shape>();
            if (!shape || shape->kind != engine::ShapeKind::Box) continue;
            const Vector3 c = o.transform().position(), h = shape->size * 0.5f;
            const auto* box = o.get_component<engine::BoxCollider>();
            out.push_back(
                {o.name(), c - h, c + h,
                 box && box->size() == shape->size && o.layer() == engine::layer_by_name("Building")});
        }
        return out;
    }

    SceneObject& canvas;
    SceneObject& slot;
    LevelContext ctx;
    Site site;
};

// Both cases centre the doorway 4 m along a 10 m wall, which should leave two wall pieces and one
// lintel. With a 3 m gap the pieces run from 300 to 302.5 and from 305.5 to 310.
TEST_F(BuildingKitTest, AWallLeavesEachDoorwayAtLeastThreeMetresWideWithALintelAManWalksUnder) {
    struct Case {
        const char* name;
        float asked;  // doorway width asked for
        float gap;    // the opening left
    };
    const Case cases[] = {{"a narrow doorway is widened", 2.0f, kMinDoorway},
                          {"the usual doorway", kDoorway, kDoorway}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (engine::Transform* t : slot.transform().children())
            engine::Engine::current().destroy(t->object());
        engine::Engine::current().step(1.0 / 60);
        add_wall(site, "Wall", {0, 0}, {10, 0}, {{4, c.asked}});
        std::vector<Piece> walls, lintels;
        // A piece that starts above the floor counts as a lintel; 0.01 m allows for rounding.
        for (const Piece& p : pieces()) {
            EXPECT_TRUE(p.solid_on_building) << p.name;
            (p.lo.y > 0.01f ? lintels : walls).push_back(p);
        }
        ASSERT_EQ(walls.size(), 2u);
        ASSERT_EQ(lintels.size(), 1u);
        std::sort(walls.begin(), walls.end(), [](const Piece& a, const Piece& b) { return a.lo.x < b.lo.x; });
        EXPECT_NEAR(walls[0].lo.x, 300, 1e-3f);
        EXPECT_NEAR(walls[1].hi.x, 310, 1e-3f);
        EXPECT_NEAR(walls[1].lo.x - walls[0].hi.x, c.gap, 1e-3f);
        EXPECT_NEAR(0.5f * (walls[1].lo.x + walls[0].hi.x), 304, 1e-3f) << "centred where asked";
        EXPECT_NEAR(lintels[0].lo.y, kLintel, 1e-3f);
        EXPECT_NEAR(lintels[0].hi.y, kWallHeight, 1e-3f);
        EXPECT_NEAR(walls[0].hi.z - walls[0].lo.z, kWallThickness, 1e-3f);
    }
}

TEST_F(BuildingKitTest, AWallOnARoofStandsOnItAndAWallOffTheAxesIsRefused) {
    // The last two arguments are height and base, so a 1 m wall on a roof at 12 spans 12 to 13. It
    // runs along z, so its 6 m length shows there.
    add_wall(site, "Parapet", {0, 0}, {0, 6}, {}, 1.0f, 12);
    const std::vector<Piece> built = pieces();
    ASSERT_EQ(built.size(), 1u);
    EXPECT_NEAR(built[0].lo.y, 12, 1e-3f);
    EXPECT_NEAR(built[0].hi.y, 13, 1e-3f);
    EXPECT_NEAR(built[0].hi.z - built[0].lo.z, 6, 1e-3f);

    engine::console::clear();
    add_wall(site, "Slanted", {0, 0}, {5, 5});
    EXPECT_EQ(pieces().size(), 1u) << "nothing more built";
    EXPECT_TRUE(engine::console::contains_substring("a wall runs along x or z"));
}

TEST_F(BuildingKitTest, OuterWallsCloseTheRectangleAndOpenOnlyWhereAsked) {
    add_outer_walls(site, "House", {-5, -4}, {5, 4}, {.south = {{3}}});
    engine::physics().sync_transforms();
    // A ray at waist height out of the middle leaves only through the south doorway at x -2.
    const Vector3 middle = site.at(0, 0, 1);
    const auto ray = [&](Vector3 to) {
        return engine::physics().raycast(middle, to - middle, Vector3::distance(middle, to)).has_value();
    };
    // This ray crosses the south wall (z -4) at x -1, only 1 m off the doorway's centre. The
    // mirrored ray to x 2 crosses at x 1, 3 m off the centre, and meets wall.
    EXPECT_FALSE(ray(site.at(-2, -8, 1))) << "the doorway";
    for (Vector3 out : {site.at(2, -8, 1), site.at(0, 8, 1), site.at(-9, 0, 1), site.at(9, 0, 1)})
        EXPECT_TRUE(ray(out));
}

TEST_F(BuildingKitTest, ARampsTopRunsBetweenItsTwoEndsWithItsRailingsAlongItsSides) {
    // The ramp climbs 3.2 m over 12 m, so its top at z is 3.2 * z / 12: about 0.05 at z 0.2 and
    // 1.6 half way.
    add_ramp(site, "Ramp", {0, 0}, {0, 12}, 0, 3.2f, kDoorway, true, true);
    engine::physics().sync_transforms();
    // A miss gives -1, far from every height expected here, so it fails the check instead of
    // passing for ground level.
    const auto height_at = [&](float x, float z) {
        const auto hit = engine::physics().raycast(site.at(x, z, 10), {0, -1, 0}, 20);
        return hit ? hit->point.y : -1.0f;
    };
    EXPECT_NEAR(height_at(0, 0.2f), 3.2f * 0.2f / 12, 0.02f);
    EXPECT_NEAR(height_at(0, 6), 1.6f, 0.02f);
    EXPECT_NEAR(height_at(0, 11.8f), 3.2f * 11.8f / 12, 0.02f);
    // The railings stand 1 m above the surface at both sides.
    for (float side : {-1.0f, 1.0f})
        EXPECT_NEAR(height_at(side * (0.5f * kDoorway + 0.075f), 6), 2.6f, 0.05f);

    engine::console::clear();
    // The same rise over half the length doubles the slope, which must be reported.
    add_ramp(site, "Steep", {10, 0}, {10, 6}, 0, 3.2f, kDoorway, false, false);
    EXPECT_TRUE(engine::console::contains_substring("steeper than"));
}

// The people of a Building Mode level in the real gameplay scene.
class PeopleTest : public testing_support::GameplayTest {};

TEST_F(PeopleTest, ThePersonInHisArmsFollowsTheFirefighterAndNoPersonBlocksTheWay) {
    // Levels are stored from 0, so CurrentLevel 0 goes with the slot BLevel_1.
    e.store().set(GameConstant::SelectedMode, 1);
    e.store().set(GameConstant::CurrentLevel, 0);
    ASSERT_TRUE(e.open_scene("GamePlay"));
    e.step(1.0 / 60);
    SceneObject& slot = *e.find_object("BLevel_1");
    SceneObject& carried = slot.transform().find("CarriedChild")->object();
    for (const char* name : {"Child", "CarriedChild", "RescuedChild"}) {
        SceneObject& person = slot.transform().find(name)->object();
        EXPECT_EQ(person.layer(), engine::layer_by_name("Player")) << name;
        EXPECT_EQ(person.get_component_in_children<engine::Collider>(), nullptr) << name;
    }
    EXPECT_FALSE(carried.active_self()) << "until he picks the child up";

    PlayerBehaviourStatus& rigs = *PlayerBehaviourStatus::Instance;
    SceneObject& spawn = engine::create_object("TestSpawn");
    spawn.transform().set_position({300, 0, -350});
    rigs.ActiveThirdPerson(spawn.transform());
    carried.set_active(true);
    e.step(1.0 / 60);
    // `hand` refers to the live transform, so the second check below reads where the hand is after
    // the move.
    const engine::Transform& hand =
        *rigs._Thirdperson.Characters->transform().find("FirefighterModel/GrabHandLeft");
    EXPECT_LT(Vector3::distance(carried.transform().position(), hand.position()), 1e-3f);
    // He moves in both x and z, so a child placed only once would be left metres behind the hand.
    rigs._Thirdperson.Characters->transform().set_position({305, 0, -345});
    e.step(1.0 / 60);
    EXPECT_LT(Vector3::distance(carried.transform().position(), hand.position()), 1e-3f) << "after he moved";
}

}  // namespace
