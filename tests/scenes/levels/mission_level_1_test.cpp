// Mission Mode level 1's world as the gameplay scene builds it: enough data for every step of its script,
// and laid out so a player can do each step from where the step before leaves him.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "game/core/game_constant.h"
#include "game/missions/level_1.h"
#include "scenes/levels/level_kit.h"
#include "support/gameplay_fixture.h"
#include "support/level_world.h"

using engine::SceneObject;
using engine::Vector3;
using scenes::levels::kJetReachClearance;
using scenes::levels::kSprayDistance;
using testing_support::blocked_walk;
using testing_support::on_road;

namespace {

// Level 1 chosen and its scene open; the script has not got past its first wait.
class MissionLevel1Test : public testing_support::GameplayTest {
  protected:
    // CurrentLevel counts from 0, so 0 picks the object named Level_1. Both values go into the
    // store before the scene opens, because the choice decides which level's objects come on. The
    // single short step lets the scene run once, while the script is still at its beginning.
    MissionLevel1Test() {
        e.store().set(GameConstant::SelectedMode, 0);
        e.store().set(GameConstant::CurrentLevel, 0);
        EXPECT_TRUE(e.open_scene("GamePlay"));
        e.step(1.0 / 60);
        level = e.find_object("Level_1")->get_component<Level_1>();
        // Brings the physics world up to date with the placed transforms, so the road and walk
        // checks below measure the scene as it stands now.
        engine::physics().sync_transforms();
    }

    // Works for inactive objects too, since only the transform is read. The index must lie inside
    // the list; the first test asserts the lengths that the others count on.
    Vector3 spawn(int i) { return level->Objectives.Positions[i]->position(); }
    Vector3 marker(int i) { return level->Objectives.Directions[i]->transform().position(); }
    Vector3 fire() { return level->Fire->transform().position(); }
    Level_1* level = nullptr;
};

// The sizes are asserted, not merely expected, so a short list ends the test before CutScene[0] is
// read.
TEST_F(MissionLevel1Test, TheLevelHoldsEveryEntryItsScriptReads) {
    ASSERT_NE(level, nullptr);
    const Objective& o = level->Objectives;
    ASSERT_GE(o.CutScene.size(), 1);
    ASSERT_GE(o.Positions.size(), 5);
    ASSERT_GE(o.Directions.size(), 6);
    ASSERT_GE(o.Instruction.size(), 6);
    EXPECT_TRUE(o.CutScene[0].alive());
    for (const auto& p : o.Positions) EXPECT_TRUE(p.alive());
    for (const auto& m : o.Directions) EXPECT_TRUE(m.alive());
    EXPECT_TRUE(level->WaterPipe.alive());
    EXPECT_TRUE(level->Fire.alive());
    EXPECT_TRUE(level->resposible.alive());
    EXPECT_GE(o.CutScene[0]->duration(), scenes::levels::kMinCutscene);
    EXPECT_LE(o.CutScene[0]->duration(), scenes::levels::kMaxCutscene);
    EXPECT_GE(o.CutScene[0]->path_key_count(), 2) << "the camera flies over the level";
}

TEST_F(MissionLevel1Test, EveryInstructionIsOneShortSentence) {
    for (const auto& text : level->Objectives.Instruction.items()) {
        // An entry without a value has to stop the test here, as the lines below dereference it.
        ASSERT_TRUE(text.has_value());
        SCOPED_TRACE(*text);
        // The two bounds let through 11 to 60 characters: the lower one is exclusive, the upper
        // one inclusive.
        EXPECT_GT(text->size(), 10u);
        EXPECT_LE(text->size(), 60u);
        EXPECT_EQ(text->back(), '.');
    }
}

TEST_F(MissionLevel1Test, NoMarkerOverlapsASpawnPoint) {
    const auto& o = level->Objectives;
    for (int m = 0; m < o.Directions.size(); ++m) {
        // Markers 1 and 5 are the ones he drives to, so they take the truck radius; the others are
        // walked to. A change in the order of objectives has to be followed here.
        const float radius = m == 1 || m == 5
                                 ? scenes::levels::marker_radius(scenes::levels::MarkerRole::Truck)
                                 : scenes::levels::marker_radius(scenes::levels::MarkerRole::OnFoot);
        for (int s = 0; s < o.Positions.size(); ++s) {
            Vector3 d = marker(m) - spawn(s);
            // Height is dropped, so a marker above or below a spawn point still counts as close to
            // it.
            d.y = 0;
            EXPECT_GT(d.magnitude(), radius + 1.0f) << "marker " << m << ", spawn " << s;
        }
    }
}

TEST_F(MissionLevel1Test, EachMarkerIsReachableByTheRoleOfItsStep) {
    // Truck steps end on a road; the truck starts on one.
    EXPECT_TRUE(on_road(spawn(1)));
    // Spawn 4 and marker 5 belong to the second drive, as spawn 1 and marker 1 belong to the
    // first.
    EXPECT_TRUE(on_road(spawn(4)));
    EXPECT_TRUE(on_road(marker(1)));
    EXPECT_TRUE(on_road(marker(5)));
    // On-foot steps: a straight, clear walk from where the step before leaves him.
    struct Walk {
        const char* step;
        Vector3 from, to;
    };
    // Objective 2 starts from a spawn point because the script puts him there, while objectives 3
    // and 4 start at the marker he has just reached. Objectives 1 and 5 are drives and have no
    // walk to check.
    const Walk walks[] = {
        {"objective 0", spawn(0), marker(0)},
        {"objective 2", spawn(2), marker(2)},
        {"objective 3", marker(2), marker(3)},
        {"objective 4", marker(3), marker(4)},
    };
    // An empty result means the way is clear; otherwise the text returned shows up in the failure
    // message beside the step's name.
    for (const Walk& w : walks) EXPECT_EQ(blocked_walk(w.from, w.to), "") << w.step;
}

TEST_F(MissionLevel1Test, TheFireIsOutOfTheJetsReachUntilTheSprayStep) {
    // These are the places up to marker 2. Marker 3 is left out because it is the spray spot,
    // which has to be near the fire and is measured separately below.
    const std::vector<Vector3> before_spraying = {spawn(0),  spawn(1),  spawn(2),
                                                  marker(0), marker(1), marker(2)};
    for (const Vector3& p : before_spraying) EXPECT_GT(Vector3::distance(p, fire()), kJetReachClearance);
    EXPECT_NEAR(Vector3::distance(marker(3), fire()), kSprayDistance, 0.5f);
    EXPECT_EQ(blocked_walk(marker(3), fire()), "") << "nothing between the spray spot and the fire";
    EXPECT_EQ(level->Fire->layer(), engine::layer_by_name("Fire"));
}

TEST_F(MissionLevel1Test, OnlyTheChosenLevelsObjectsComeOn) {
    EXPECT_TRUE(level->Fire->active_in_hierarchy());
    // Index 1 is the second level, so after the scene is opened again Level_1 is no longer the
    // chosen one.
    e.store().set(GameConstant::CurrentLevel, 1);
    ASSERT_TRUE(e.open_scene("GamePlay"));
    e.step(1.0 / 60);
    // Looked up afresh, because the member `level` was found in the scene opened by the
    // constructor.
    auto* other = e.find_object("Level_1")->get_component<Level_1>();
    EXPECT_FALSE(other->Fire->active_in_hierarchy());
    EXPECT_FALSE(other->Objectives.Positions[0]->object().active_in_hierarchy());
}

}  // namespace
