/*
 * Checks the parts a level is assembled from, such as markers, hoses and cut-scenes, along with
 * the lookup of level builders. The parts are made through `ctx`, which ties them to one slot and
 * one canvas. The slot starts switched off, so parts can be checked as they are before their level
 * is chosen; a test that needs them running switches the slot on itself.
 */
#include "scenes/levels/level_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/world/target_indicator.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector3;
using namespace scenes::levels;

namespace {

// An inactive level slot and a pointer layer, as the gameplay scene hands them to a builder.
class LevelKitTest : public testing_support::EngineTest {
  protected:
    LevelKitTest()
        : canvas(engine::ui::create_canvas("Canvas").object()),
          slot(engine::create_object("Level_1")),
          ctx{slot, canvas, {}, LevelMode::Mission, 0} {
        slot.set_active(false);
    }
    // Starts at the parent and climbs to the root, so deeper descendants count as well as direct
    // children, but the slot is not under itself.
    bool under_slot(SceneObject& o) {
        for (engine::Transform* t = o.transform().parent(); t; t = t->parent())
            if (&t->object() == &slot) return true;
        return false;
    }

    SceneObject& canvas;
    SceneObject& slot;
    LevelContext ctx;
};

TEST_F(LevelKitTest, EverySlotOfBothModesHasABuilderAndNothingElseDoes) {
    for (LevelMode mode : {LevelMode::Mission, LevelMode::Building})
        for (int i = 0; i < 10; ++i) EXPECT_NE(level_builder(mode, i), nullptr) << i;
    // Valid indices run from 0 to 9 in both modes. One below, one above and a mode value past the
    // two known ones must each give null.
    EXPECT_EQ(level_builder(LevelMode::Mission, -1), nullptr);
    EXPECT_EQ(level_builder(LevelMode::Building, 10), nullptr);
    EXPECT_EQ(level_builder(static_cast<LevelMode>(2), 0), nullptr);
}

TEST_F(LevelKitTest, EverythingTheKitMakesLivesUnderTheSlotAtItsWorldPlace) {
    auto spawn = add_spawn(ctx, "Spawn", {4, 0, -3}, 90);
    auto marker = add_marker(ctx, "Marker", {10, 0, 2}, MarkerRole::OnFoot);
    SceneObject& fire = add_fire(ctx, "HouseFire", {20, 0, 5});
    SceneObject& crate =
        add_prop(ctx, "Crate", engine::ShapeKind::Box, {2, 2, 2}, engine::Color::white(), {6, 1, 6});
    auto hose = add_hose(ctx, "Hose", {{0, 0, 0}, {5, 0, 0}});
    auto cut = add_cutscene(ctx, "Opening", {});
    for (SceneObject* o :
         {&spawn->object(), &marker->object(), &fire, &crate, &hose->object(), &cut->object()}) {
        SCOPED_TRACE(o->name());
        EXPECT_TRUE(under_slot(*o));
        EXPECT_FALSE(o->active_in_hierarchy()) << "nothing of a level is on before its slot";
        EXPECT_NE(o->get_component<engine::Shape>(), nullptr) << "every world object carries a shape";
    }
    EXPECT_EQ(spawn->position(), (Vector3{4, 0, -3}));
    // A yaw of 90 degrees turns the forward direction from +z to +x.
    EXPECT_NEAR(spawn->forward().x, 1, 1e-5);
    EXPECT_EQ(fire.name(), "HouseFire");
    EXPECT_EQ(fire.layer(), engine::layer_by_name("Fire"));
    EXPECT_EQ(crate.layer(), engine::layer_by_name("Prop"));
    EXPECT_EQ(crate.get_component<engine::BoxCollider>()->size(), (Vector3{2, 2, 2}));

    // Only the slot changes here, so whatever stays off afterwards is held back by its own switch:
    // the object's for markers and cut-scenes, the component's for hoses.
    slot.set_active(true);  // the controller chose this level
    EXPECT_TRUE(fire.active_in_hierarchy());
    EXPECT_FALSE(marker->object().active_in_hierarchy()) << "markers wait for their objective";
    EXPECT_FALSE(cut->object().active_in_hierarchy()) << "cut-scenes wait for StartCutscene";
    EXPECT_FALSE(hose->enabled()) << "hoses wait for their water phase";
}

TEST_F(LevelKitTest, AMarkerIsSizedForItsRoleAndPointsFromTheLevelsPointerLayer) {
    struct Case {
        MarkerRole role;
        bool box;
        float radius;
    };
    const Case cases[] = {
        {MarkerRole::OnFoot, false, 1.5f}, {MarkerRole::Truck, true, 5}, {MarkerRole::Helicopter, true, 6}};
    for (const Case& c : cases) {
        auto m = add_marker(ctx, "M", {0, 0, 0}, c.role);
        EXPECT_FLOAT_EQ(marker_radius(c.role), c.radius);
        EXPECT_EQ(m->object().layer(), engine::layer_by_name("Trigger"));
        if (c.box) {
            auto* box = m->object().get_component<engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            // The radius is half the side of the box, so a truck's 5 gives a box 10 m wide.
            EXPECT_FLOAT_EQ(box->size().x, 2 * c.radius);
            EXPECT_TRUE(box->is_trigger());
        } else {
            auto* sphere = m->object().get_component<engine::SphereCollider>();
            ASSERT_NE(sphere, nullptr);
            EXPECT_TRUE(sphere->is_trigger());
        }
        auto* pointer = m->object().get_component<TargetIndicator>();
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->image->transform().parent(), &canvas.transform());
    }
}

TEST_F(LevelKitTest, AnObjectiveKeepsItsMarkerAndInstructionAtOneIndex) {
    Objective o;
    // Two entries are added so that a marker and a text out of step with each other would show at
    // index 1.
    add_objective(o, add_marker(ctx, "A", {0, 0, 0}, MarkerRole::OnFoot), "Walk to the truck.");
    add_objective(o, add_marker(ctx, "B", {9, 0, 0}, MarkerRole::Truck), "Drive to the fire.");
    ASSERT_EQ(o.Directions.size(), 2);
    ASSERT_EQ(o.Instruction.size(), 2);
    EXPECT_EQ(o.Directions[1]->object().name(), "B");
    EXPECT_EQ(*o.Instruction[1], "Drive to the fire.");
}

TEST_F(LevelKitTest, ACutsceneFliesItsCameraShowsItsCuesAndLastsSixToFifteenSeconds) {
    struct Case {
        double asked;
        double length;
        bool warns;
    };
    // Every ordered comparison with NaN is false, so a limit that only compares could let it
    // through; it has to come out as 6.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limits 6 and 15 are themselves allowed and give no warning, while 2 is raised to 6 and
    // 40 is cut to 15.
    const Case cases[] = {{10, 10, false}, {6, 6, false},  {15, 15, false},
                          {2, 6, true},    {40, 15, true}, {nan, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        engine::console::clear();
        CutsceneOptions o;
        o.seconds = c.asked;
        auto d = add_cutscene(ctx, "Cut", o);
        EXPECT_DOUBLE_EQ(d->duration(), c.length);
        EXPECT_EQ(engine::console::count(engine::console::Level::Warning), c.warns ? 1u : 0u);
    }

    // The cut-scene lives under the slot, so it stays inactive as long as the slot is off.
    slot.set_active(true);
    SceneObject& siren = add_prop(ctx, "Siren", engine::ShapeKind::Sphere, {1, 1, 1}, engine::Color::white(),
                                  {0, 3, 0}, 0, false);
    // Off at the start, so that the check at 3 s proves the cue at 2 s turned it on.
    siren.set_active(false);
    CutsceneOptions o;
    o.seconds = 8;
    // The camera covers 80 m of x in 8 s, so at an even pace it stands at x 30 after 3 s.
    o.path = {{0, {0, 30, -40}, {0, 0, 0}}, {8, {80, 30, -40}, {80, 0, 0}}};
    o.cues = {{2, siren.ref(), true}, {5, siren.ref(), false}};
    auto d = add_cutscene(ctx, "Flight", o);
    d->object().set_active(true);
    engine::Camera* main = engine::Camera::main_camera();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->object().transform().parent() == &d->object().transform()) << "its own camera shows it";
    // Steps of 0.125 s add up without rounding, so 24 of them make exactly 3 s. The three runs end
    // at 3, 6 and 8.5 s: after the first cue, after the second, and past the end.
    engine_.run_seconds(3, 0.125);
    EXPECT_TRUE(siren.active_self());
    EXPECT_NEAR(main->transform().position().x, 30, 1e-3);
    engine_.run_seconds(3, 0.125);
    EXPECT_FALSE(siren.active_self());
    engine_.run_seconds(2.5, 0.125);
    EXPECT_FALSE(d->is_playing());
}

TEST_F(LevelKitTest, AHoseIsARibbonThroughItsPointsDrawnOnlyOnceEnabled) {
    struct Case {
        std::vector<Vector3> points;
        int triangles;
    };
    // Each stretch between two points takes two triangles, so n points give 2 * (n - 1): three
    // points give 4. With no point or a single one there is no stretch and the mesh is empty.
    const Case cases[] = {
        {{}, 0}, {{{1, 0, 1}}, 0}, {{{0, 0, 0}, {4, 0, 0}}, 2}, {{{0, 0, 0}, {4, 0, 0}, {4, 0, 6}}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points.size());
        auto hose = add_hose(ctx, "Hose", c.points);
        EXPECT_FALSE(hose->enabled());
        const engine::Mesh& mesh = hose->object().get_component<engine::MeshFilter>()->checked_mesh();
        EXPECT_EQ(mesh.triangle_count(), c.triangles);
        for (const Vector3& v : mesh.vertices) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
            EXPECT_GT(v.y, 0.02f) << "above the road tops";
        }
        if (c.points.size() == 2) {
            // This hose runs along x, so its width shows in z and its length in x.
            EXPECT_NEAR(mesh.bounds().size.z, 0.2f, 1e-4) << "0.2 m wide across the hose";
            EXPECT_NEAR(mesh.bounds().size.x, 4.0f, 1e-4);
        }
    }
}

}  // namespace
