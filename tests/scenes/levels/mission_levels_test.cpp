// The worlds of Mission Mode levels 2 to 10 as the gameplay scene builds them: enough data for every step
// of each script, and laid out so a player can do each step from where the step before leaves him. Each
// level is described once, as the places he stands at in play order; the checks walk that list.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "game/core/game_constant.h"
#include "game/core/player_behaviour_status.h"
#include "game/missions/level_10.h"
#include "game/missions/level_2.h"
#include "game/missions/level_3.h"
#include "game/missions/level_4.h"
#include "game/missions/level_5.h"
#include "game/missions/level_6.h"
#include "game/missions/level_7.h"
#include "game/missions/level_8.h"
#include "game/missions/level_9.h"
#include "game/world/truck_rescue.h"
#include "scenes/levels/level_kit.h"
#include "support/gameplay_fixture.h"
#include "support/level_world.h"
#include "support/mission_levels.h"

using engine::SceneObject;
using engine::Vector3;
using scenes::levels::MarkerRole;
using testing_support::blocked_walk;
using testing_support::hoses_of;
using testing_support::on_road;

namespace {

// Where the player stands in play, in order: a spawn point or a marker (by index), reached by `role`.
struct Stand {
    char kind;  // 's' spawn point, 'm' marker
    int index;
    // Decides which checks apply: trucks need a road, walks need a clear way, a helicopter marker
    // needs open sky. It also sets the marker's radius.
    MarkerRole role;
    bool sprays = false;         // he sprays a fire from here
    std::vector<Vector3> via{};  // an on-foot marker reached round a corner: the walk's turning points
};

// The parameter of the suite: each value gives one run of every TEST_P below. `stands` has to be
// in play order, because the walk and spray checks look back at the entries before the current
// one.
struct LevelWorld {
    int level;  // 1-based
    // The least lengths the script reads: CutScene, Positions, Directions and Instruction, PipeRender.
    int cutscenes, positions, objectives, hoses;
    // True demands a live FirstActiveObject; false demands nothing. It also relaxes the check that
    // the chosen level's fires are on at the start.
    bool first_active;  // the script reads FirstActiveObject
    std::vector<Stand> stands;
};

// One-letter names keep the table narrow; the tests compare roles with them as well.
constexpr MarkerRole F = MarkerRole::OnFoot;
constexpr MarkerRole T = MarkerRole::Truck;
constexpr MarkerRole H = MarkerRole::Helicopter;

// The values before the stands are level, cut-scenes, positions, objectives, hoses and
// first_active. Level 2 reads: he starts at spawn 0 and walks to marker 0, drives from spawn 1 to
// marker 1, is put at spawn 2, walks to markers 2 and 3, and sprays from spawn 3. When a script
// gains or loses a step, its row has to change with it.
const LevelWorld kWorlds[] = {
    {2,
     1,
     4,
     4,
     1,
     false,
     {{'s', 0, F},
      {'m', 0, F},
      {'s', 1, T},
      {'m', 1, T},
      {'s', 2, F},
      {'m', 2, F},
      {'m', 3, F},
      {'s', 3, F, true}}},
    {3,
     1,
     3,
     5,
     2,
     true,
     {{'s', 0, F},
      {'m', 0, F},
      {'m', 1, F},
      {'m', 2, F},
      {'s', 1, T},
      {'m', 3, T},
      {'s', 2, F},
      {'m', 4, F, true}}},
    {4,
     1,
     4,
     4,
     2,
     true,
     {{'s', 0, T},
      {'m', 0, T},
      {'s', 1, F},
      {'m', 1, F, true},
      {'s', 2, T},
      {'m', 2, T},
      {'s', 3, F},
      {'m', 3, F, true}}},
    {5,
     1,
     2,
     4,
     1,
     false,
     {{'s', 0, T}, {'m', 0, T}, {'s', 1, F}, {'m', 1, F, true}, {'m', 2, F}, {'m', 3, F}}},
    {6, 1, 2, 2, 1, false, {{'s', 0, T}, {'m', 0, T}, {'s', 1, F}, {'m', 1, F, true}}},
    {7,
     2,
     3,
     3,
     1,
     true,
     {{'s', 0, T}, {'m', 0, T}, {'s', 1, F}, {'m', 1, F, true}, {'s', 2, H}, {'m', 2, H}}},
    {8,
     1,
     2,
     2,
     1,
     true,
     {{'s', 0, T}, {'m', 0, T}, {'s', 1, F}, {'m', 1, F, true, {{-81, 0, -20}, {-81, 0, -56}}}}},
    {9,
     1,
     4,
     5,
     1,
     true,
     {{'s', 0, F},
      {'m', 0, F},
      {'s', 1, T},
      {'m', 1, T},
      {'s', 2, F},
      {'m', 2, F, true},
      {'m', 3, F},
      {'s', 3, T},
      {'m', 4, T}}},
    {10,
     2,
     3,
     3,
     1,
     true,
     {{'s', 0, F}, {'m', 0, F}, {'s', 1, T}, {'m', 1, T}, {'s', 2, F}, {'m', 2, F, true}}},
};

// GoogleTest finds this overload by argument type and uses it to print the parameter, so a failure
// names the level instead of dumping the struct's bytes.
void PrintTo(const LevelWorld& w, std::ostream* os) {
    *os << "level " << w.level;
}

// Drops the height, so that distances are measured on the ground plan.
Vector3 flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// The level chosen and its scene open; its script has not got past its first wait.
class MissionLevelWorld : public testing_support::GameplayTest,
                          public ::testing::WithParamInterface<LevelWorld> {
  protected:
    // The table counts levels from 1 and the store from 0: level 2 stores 1 but looks for the
    // object "Level_2". The store has to be filled before the scene opens.
    MissionLevelWorld() {
        e.store().set(GameConstant::SelectedMode, 0);
        e.store().set(GameConstant::CurrentLevel, GetParam().level - 1);
        EXPECT_TRUE(e.open_scene("GamePlay"));
        e.step(1.0 / 60);
        slot = e.find_object("Level_" + std::to_string(GetParam().level));
        // Fetched through the common base, so one fixture serves every level whatever its own
        // script class. The first test asserts that the result is not null.
        level = slot->get_component<LevelBase>();
        // Needed before the ray and walk checks, which run without a further step of the engine.
        engine::physics().sync_transforms();
    }

    // Reads the transform directly, so it also works for markers that are still switched off. A
    // kind other than 's' is taken as a marker.
    Vector3 at(const Stand& s) {
        return s.kind == 's' ? level->Objectives.Positions[s.index]->position()
                             : level->Objectives.Directions[s.index]->transform().position();
    }
    // The level's fires: objects on the layer "Fire" under its slot.
    std::vector<SceneObject*> fires() {
        std::vector<SceneObject*> out;
        const int fire = engine::layer_by_name("Fire");
        // The whole scene is searched, so the layer alone would also let in fires of other levels;
        // the parent test keeps those under `slot`. The collider test leaves out objects on the
        // layer that have no body of their own.
        for (const auto& o : e.active_scene().objects())
            if (o->layer() == fire && o->get_component<engine::Collider>() &&
                o->transform().is_child_of(slot->transform()))
                out.push_back(o.get());
        return out;
    }

    // Both pointers belong to the scene opened last. A test that opens the scene again has to look
    // them up again before it calls at() or fires().
    SceneObject* slot = nullptr;
    LevelBase* level = nullptr;
};

TEST_P(MissionLevelWorld, HoldsEveryEntryItsScriptReads) {
    const LevelWorld& w = GetParam();
    ASSERT_NE(level, nullptr);
    const Objective& o = level->Objectives;
    ASSERT_GE(o.CutScene.size(), w.cutscenes);
    ASSERT_GE(o.Positions.size(), w.positions);
    ASSERT_GE(o.Directions.size(), w.objectives);
    ASSERT_GE(o.Instruction.size(), w.objectives);
    // Goes over each cut-scene in the list, including those beyond the number the script is known
    // to read.
    for (const auto& d : o.CutScene) {
        ASSERT_TRUE(d.alive());
        EXPECT_FALSE(d->object().active_self()) << "a cut-scene plays only when the script starts it";
        EXPECT_GE(d->duration(), scenes::levels::kMinCutscene);
        EXPECT_LE(d->duration(), scenes::levels::kMaxCutscene);
        EXPECT_GE(d->path_key_count(), 2) << "the camera flies over the level";
    }
    for (const auto& p : o.Positions) EXPECT_TRUE(p.alive());
    for (const auto& m : o.Directions) {
        ASSERT_TRUE(m.alive());
        EXPECT_FALSE(m->object().active_self()) << "a marker comes on with its objective";
    }
    auto* hoses = hoses_of(level);
    // Asserted because the list is dereferenced on the next line.
    ASSERT_NE(hoses, nullptr);
    ASSERT_GE(hoses->size(), w.hoses);
    for (const auto& h : *hoses) {
        ASSERT_TRUE(h.alive());
        EXPECT_FALSE(h->enabled()) << "a hose is laid out only for its step";
    }
    // An implication written with "or": a level whose script does not read FirstActiveObject
    // passes here whatever the field holds.
    EXPECT_TRUE(!w.first_active || o.FirstActiveObject.alive());
    // The cast gives null for a script that is not a Level_3, so these extra fields are checked
    // only for that level. pipeScript is asserted first because its Target is read through it.
    if (auto* l3 = dynamic_cast<Level_3*>(level)) {
        ASSERT_TRUE(l3->pipeScript.alive());
        ASSERT_TRUE(l3->targetPipePos.alive());
        EXPECT_TRUE(l3->targetPipePos_Player.alive());
        EXPECT_TRUE(l3->pipeScript->Target.alive()) << "the hose end follows something from the start";
    }
    EXPECT_TRUE(level->resposible.alive());
}

TEST_P(MissionLevelWorld, EveryInstructionIsOneShortSentence) {
    for (const auto& text : level->Objectives.Instruction.items()) {
        // The value is dereferenced right below, so an empty entry has to end the test here.
        ASSERT_TRUE(text.has_value());
        SCOPED_TRACE(*text);
        EXPECT_GT(text->size(), 10u);
        EXPECT_LE(text->size(), 60u);
        EXPECT_EQ(text->back(), '.');
    }
}

TEST_P(MissionLevelWorld, NoMarkerOverlapsASpawnPoint) {
    for (const Stand& m : GetParam().stands) {
        // Only markers named in the table are measured, because the table is what tells their role
        // and so their radius. Each is held against the full list of spawn points, not just those
        // he uses.
        if (m.kind != 'm') continue;
        for (int s = 0; s < level->Objectives.Positions.size(); ++s) {
            const Vector3 d = flat(at(m) - level->Objectives.Positions[s]->position());
            // A spawn point has to lie more than 1 m outside the ring, so he is not already
            // standing in a marker when he is put down.
            EXPECT_GT(d.magnitude(), scenes::levels::marker_radius(m.role) + 1.0f)
                << "marker " << m.index << ", spawn " << s;
        }
    }
}

TEST_P(MissionLevelWorld, EachPlaceIsReachableByTheRoleOfItsStep) {
    const std::vector<Stand>& stands = GetParam().stands;
    for (std::size_t i = 0; i < stands.size(); ++i) {
        const Stand& s = stands[i];
        SCOPED_TRACE(std::string(1, s.kind) + std::to_string(s.index));
        // Holds for spawn points and markers alike; a stand with another role passes at once.
        EXPECT_TRUE(s.role != T || on_road(at(s))) << "trucks start and stop on roads";
        // A walk exists only where he goes on foot to a marker from a place where he was already
        // on foot. Spawn points are skipped because he is put there. In level 2 this checks spawn
        // 0 to marker 0, spawn 2 to marker 2, and marker 2 to marker 3.
        if (s.role == F && s.kind == 'm' && i > 0 && stands[i - 1].role == F) {
            // A walk from where the step before left him, straight or round its corners.
            Vector3 from = at(stands[i - 1]);
            // The turning points come first and the marker last. Level 8 gives three legs for
            // marker 1: from spawn 1 to (-81, 0, -20), on to (-81, 0, -56), then to the marker
            // itself.
            std::vector<Vector3> legs = s.via;
            legs.push_back(at(s));
            for (const Vector3& to : legs) {
                EXPECT_EQ(blocked_walk(from, to), "");
                // The next leg starts where this one ended; without this each corner would be
                // tested from the first place.
                from = to;
            }
        }
        if (s.role == H && s.kind == 'm') {
            // Open sky above it: looking straight down from high above meets only what it stands on.
            const Vector3 base = at(s);
            EXPECT_LE(base.y, 20.0f) << "below the helicopter's ceiling";
            // The ray starts 60 above the marker and is 70 long, so it ends 10 below it. For a
            // marker at height 15 it runs from 75 down to 5. The mask ~0u has each bit set, so no
            // layer is left out and a roof or a crane in the way would be hit first, well above
            // the base.
            auto hit = engine::physics().raycast(base + Vector3{0, 60, 0}, {0, -1, 0}, 70, ~0u);
            ASSERT_TRUE(hit.has_value());
            EXPECT_NEAR(hit->point.y, base.y, 0.5f) << hit->collider->object().name();
        }
    }
}

TEST_P(MissionLevelWorld, EachFireIsOutOfTheJetsReachUntilItsSprayStep) {
    const std::vector<Stand>& stands = GetParam().stands;
    const std::vector<SceneObject*> all = fires();
    // Without a fire the search below would leave `nearest` infinite, so an empty list ends the
    // test here with a clearer message.
    ASSERT_FALSE(all.empty());
    for (const SceneObject* f : all) EXPECT_EQ(f->layer(), engine::layer_by_name("Fire"));
    for (std::size_t i = 0; i < stands.size(); ++i) {
        // A level may have several spray steps, as level 4 has at markers 1 and 3; each is checked
        // on its own.
        if (!stands[i].sprays) continue;
        SCOPED_TRACE("spraying from " + std::string(1, stands[i].kind) + std::to_string(stands[i].index));
        // The fire he sprays is the one nearest him.
        const Vector3 spot = at(stands[i]);
        Vector3 fire;
        // Starting from infinity makes the first fire win whatever its distance, so `fire` is set
        // once the list is not empty.
        float nearest = std::numeric_limits<float>::infinity();
        for (const SceneObject* f : all) {
            const float d = Vector3::distance(flat(spot), flat(f->transform().position()));
            if (d < nearest) {
                nearest = d;
                fire = f->transform().position();
            }
        }
        // Measured on the ground plan, so the height of a fire on an upper floor does not count.
        EXPECT_NEAR(nearest, scenes::levels::kSprayDistance, 0.5f);
        EXPECT_EQ(blocked_walk(spot, fire), "") << "nothing between him and the fire";
        // Looks at each place before this step, earlier spray spots included. For marker 3 of
        // level 4 that is seven places, marker 1 among them, so the second fire cannot be put out
        // while he is busy with the first.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(Vector3::distance(flat(at(stands[j])), flat(fire)), scenes::levels::kJetReachClearance)
                << "before it: " << stands[j].kind << stands[j].index;
    }
}

TEST_P(MissionLevelWorld, ATruckMarkerPointsTheTrucksArrowAtItselfWhileItIsOn) {
    // Read after the scene has opened. Every truck in the list is checked, not just the chosen
    // one, since any of them may be the one he drives.
    const auto& trucks = PlayerBehaviourStatus::Instance->_Truck.Trucks;
    for (const Stand& s : GetParam().stands) {
        if (s.kind != 'm' || s.role != T) continue;
        SCOPED_TRACE("marker " + std::to_string(s.index));
        SceneObject& marker = level->Objectives.Directions[s.index]->object();
        // No engine step follows, so the arrow's target has to be set by the activation itself,
        // not by a later update.
        marker.set_active(true);
        for (const auto& truck : trucks)
            EXPECT_EQ(truck->get_component<TruckRescue>()->Target.get(), &marker.transform());
        // Switching the marker off has to clear the target again. It also leaves the trucks
        // without a target before the next marker is tried.
        marker.set_active(false);
        for (const auto& truck : trucks) EXPECT_FALSE(truck->get_component<TruckRescue>()->Target.alive());
    }
}

TEST_P(MissionLevelWorld, OnlyTheChosenLevelsObjectsComeOn) {
    // A level that reads FirstActiveObject may hold its fire back at first, so either state is
    // accepted there; for the others the fire has to be on.
    for (const SceneObject* f : fires()) EXPECT_TRUE(f->active_in_hierarchy() || GetParam().first_active);
    // Picks a level other than the one under test. The stored index counts from 0, so level 2
    // switches to level 3, and the rest switch to level 2.
    e.store().set(GameConstant::CurrentLevel, GetParam().level == 2 ? 2 : 1);
    ASSERT_TRUE(e.open_scene("GamePlay"));
    e.step(1.0 / 60);
    // The pointers are renewed for the scene just opened, because fires() searches under `slot`.
    slot = e.find_object("Level_" + std::to_string(GetParam().level));
    level = slot->get_component<LevelBase>();
    // The slot itself has to be off, which keeps its children off in the hierarchy whatever their
    // own flags say.
    EXPECT_FALSE(slot->active_self());
    for (const SceneObject* f : fires()) EXPECT_FALSE(f->active_in_hierarchy());
    EXPECT_FALSE(level->Objectives.Positions[0]->object().active_in_hierarchy());
}

// The last argument turns the parameter into the test's suffix, such as Level2 or Level10.
// GoogleTest needs these to be unique and made of letters, digits or underscores, so no two rows
// may share a level number.
INSTANTIATE_TEST_SUITE_P(MissionMode, MissionLevelWorld, ::testing::ValuesIn(kWorlds),
                         [](const ::testing::TestParamInfo<LevelWorld>& p) {
                             return "Level" + std::to_string(p.param.level);
                         });

}  // namespace
