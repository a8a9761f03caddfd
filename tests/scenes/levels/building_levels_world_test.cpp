// The ten Building Mode worlds as the gameplay scene builds them: enough data for every step of each script,
// and laid out so a player can do each step from where the step before leaves him: every walk has a way
// through the doorways (doors broken by an axe scene count as gone from that step on), every spray spot has
// its fire in reach, every flight ends on a roof with open sky above, and nothing stands near the town.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/animation.h"
#include "engine/physics/physics.h"
#include "game/core/game_constant.h"
#include "game/missions/b_level_3.h"
#include "game/missions/b_level_6.h"
#include "game/missions/b_level_8.h"
#include "game/missions/level_base.h"
#include "scenes/levels/level_kit.h"
#include "support/gameplay_fixture.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using scenes::levels::MarkerRole;

namespace {

// One thing the world must allow, in the order of the level's steps.
struct Step {
    enum Kind {
        Walk,     // on foot from spawn `from` (or marker `from` when `from_marker`) to marker `to`
        Fly,      // by helicopter from spawn `from` to marker `to`
        Spray,    // the fire named `fire` in reach of spawn `from` (or marker `from` when `from_marker`)
        OpenDoor  // the axe scene's door `from` goes (the script switches it off)
    };
    Kind kind;
    int from = 0;
    int to = 0;
    bool from_marker = false;
    const char* fire = "";
};

Step walk(int spawn, int marker) {
    return {Step::Walk, spawn, marker};
}
Step walk_on(int marker, int next) {
    return {Step::Walk, marker, next, true};
}
Step fly(int spawn, int marker) {
    return {Step::Fly, spawn, marker};
}
Step spray_from_spawn(int spawn, const char* fire) {
    return {Step::Spray, spawn, 0, false, fire};
}
Step spray_from_marker(int marker, const char* fire) {
    return {Step::Spray, marker, 0, true, fire};
}
Step open_door(int door) {
    return {Step::OpenDoor, door};
}

struct WorldCase {
    int level;
    int cutscenes, positions, objectives;  // the least lengths the script reads
    std::vector<Step> steps;
};

void PrintTo(const WorldCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

std::vector<WorldCase> world_cases() {
    return {
        {1, 1, 4, 4, {walk(0, 0), walk(1, 1), walk(2, 2), walk(3, 3)}},
        {2, 0, 4, 4, {walk(0, 0), walk(1, 1), walk(2, 2), walk(3, 3)}},
        {3, 1, 5, 6, {walk(0, 0), open_door(0), walk(1, 1), walk(2, 2), walk(3, 3), walk(4, 4), walk(2, 5)}},
        {4, 0, 3, 3, {walk(0, 0), walk(1, 1), walk(2, 2)}},
        {5, 0, 4, 4, {walk(0, 0), walk(1, 1), walk(2, 2), walk(3, 3)}},
        {6, 0, 1, 2, {spray_from_spawn(0, "KitchenFire"), walk(0, 1)}},
        {7, 0, 2, 2, {fly(0, 0), walk(1, 1), spray_from_marker(1, "RoofFire")}},
        {8,
         0,
         6,
         6,
         {walk(0, 0), open_door(0), walk(1, 1), walk(2, 2), walk(3, 3), open_door(1), walk(4, 4),
          walk(5, 5)}},
        {9,
         0,
         8,
         8,
         {walk(0, 0), walk(1, 1), walk(2, 2), walk(3, 3), walk(4, 4), walk(5, 5), walk(6, 6), walk(7, 7)}},
        {10,
         0,
         3,
         3,
         {fly(0, 0), walk(1, 1), spray_from_marker(1, "RoofFire"), walk_on(1, 2),
          spray_from_spawn(2, "AnnexFire")}},
    };
}

// Level n chosen and its scene open; the script has not got past its first wait.
class BuildingWorldTest : public testing_support::GameplayTest,
                          public ::testing::WithParamInterface<WorldCase> {
  protected:
    void open(int n) {
        e.store().set(GameConstant::SelectedMode, 1);
        e.store().set(GameConstant::CurrentLevel, n - 1);
        ASSERT_TRUE(e.open_scene("GamePlay"));
        e.step(1.0 / 60);
        slot = e.find_object("BLevel_" + std::to_string(n));
        ASSERT_NE(slot, nullptr);
        level = slot->get_component<LevelBase>();
        ASSERT_NE(level, nullptr);
        engine::physics().sync_transforms();
    }
    const Objective& o() { return level->Objectives; }
    Vector3 spawn(int i) { return o().Positions[i]->position(); }
    Vector3 marker(int i) { return o().Directions[i]->transform().position(); }
    SceneObject& child(const std::string& name) {
        engine::Transform* t = slot->transform().find(name);
        if (!t) throw std::runtime_error("no " + name + " in " + slot->name());
        return t->object();
    }
    SceneObject& door(int n, int k) {
        if (n == 3) return *slot->get_component<BLevel_3>()->Door;
        return *slot->get_component<BLevel_8>()->Door[k];
    }

    // What blocks a walking man: every solid collider but the ground he stands on, people and debris.
    static uint32_t solids() { return ~engine::layer_mask({"Ground", "Player", "Particle"}); }
    // A man 0.8 m wide fits standing at `p` (feet): nothing solid at his knees or his chest.
    bool fits(Vector3 p) {
        for (float h : {0.5f, 1.3f})
            if (!engine::physics().overlap_sphere(p + Vector3{0, h, 0}, 0.4f, solids()).empty()) return false;
        return true;
    }
    // The floor under a man standing about at `p` (at most 0.6 m above or 0.5 m below it), if any.
    std::optional<float> floor_at(Vector3 p) {
        const uint32_t anything = ~engine::layer_mask({"Player", "Particle"});
        const auto hit = engine::physics().raycast(p + Vector3{0, 0.6f, 0}, {0, -1, 0}, 1.1f, anything);
        if (!hit) return std::nullopt;
        return hit->point.y;
    }
    // A way on foot from `from` to within reach of the marker at `to`, searched on a grid of half-metre
    // cells round the walls and furniture, from floor to floor wherever the floor rises or falls by a step
    // (a ramp), never over an edge.
    bool walkable(Vector3 from, Vector3 to, float reach) {
        constexpr float kCell = 0.5f, kMargin = 17, kStep = 0.3f;
        const Vector2 lo{std::min(from.x, to.x) - kMargin, std::min(from.z, to.z) - kMargin};
        const int w = static_cast<int>((std::fabs(from.x - to.x) + 2 * kMargin) / kCell) + 1;
        const int h = static_cast<int>((std::fabs(from.z - to.z) + 2 * kMargin) / kCell) + 1;
        struct Cell {
            int x, z;
            float floor;
        };
        std::set<std::tuple<int, int, int>> seen;
        const auto mark = [&](const Cell& c) {
            return seen.insert({c.x, c.z, static_cast<int>(std::lround(c.floor * 4))}).second;
        };
        std::deque<Cell> open_cells;
        const Cell start{static_cast<int>(std::lround((from.x - lo.x) / kCell)),
                         static_cast<int>(std::lround((from.z - lo.y) / kCell)), from.y};
        open_cells.push_back(start);
        mark(start);
        while (!open_cells.empty()) {
            const Cell c = open_cells.front();
            open_cells.pop_front();
            const Vector2 p{lo.x + kCell * static_cast<float>(c.x), lo.y + kCell * static_cast<float>(c.z)};
            if (Vector2::distance(p, {to.x, to.z}) <= reach && std::fabs(c.floor - to.y) < kStep) return true;
            for (const auto& [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = c.x + dx, nz = c.z + dz;
                if (nx < 0 || nz < 0 || nx >= w || nz >= h) continue;
                const Vector3 q{lo.x + kCell * static_cast<float>(nx), c.floor,
                                lo.y + kCell * static_cast<float>(nz)};
                const std::optional<float> floor = floor_at(q);
                if (!floor || std::fabs(*floor - c.floor) > kStep) continue;
                const Cell n{nx, nz, *floor};
                if (!mark(n)) continue;
                if (fits({q.x, *floor, q.z})) open_cells.push_back(n);
            }
        }
        return false;
    }
    // Height of the first solid thing (ground and pads too) seen looking down on `p` from 80 m above it,
    // down to 5 cm below it (none: -1).
    float roof_over(Vector3 p) {
        const uint32_t anything = ~engine::layer_mask({"Player", "Particle"});
        const auto hit = engine::physics().raycast(p + Vector3{0, 80, 0}, {0, -1, 0}, 80.05f, anything);
        return hit ? hit->point.y : -1;
    }

    SceneObject* slot = nullptr;
    LevelBase* level = nullptr;
};

TEST_P(BuildingWorldTest, HoldsEveryEntryItsScriptReadsWithOneShortSentencePerInstruction) {
    const WorldCase& c = GetParam();
    open(c.level);
    ASSERT_GE(o().CutScene.size(), c.cutscenes);
    ASSERT_GE(o().Positions.size(), c.positions);
    ASSERT_GE(o().Directions.size(), c.objectives);
    ASSERT_GE(o().Instruction.size(), c.objectives);
    EXPECT_TRUE(level->resposible.alive());
    for (int i = 0; i < c.cutscenes; ++i) {
        ASSERT_TRUE(o().CutScene[i].alive());
        EXPECT_GE(o().CutScene[i]->duration(), scenes::levels::kMinCutscene);
        EXPECT_LE(o().CutScene[i]->duration(), scenes::levels::kMaxCutscene);
        EXPECT_GE(o().CutScene[i]->path_key_count(), 2) << "the camera flies over the level";
    }
    for (const auto& p : o().Positions) EXPECT_TRUE(p.alive());
    for (const auto& m : o().Directions) EXPECT_TRUE(m.alive());
    std::set<std::string> seen;
    for (const auto& text : o().Instruction.items()) {
        ASSERT_TRUE(text.has_value());
        SCOPED_TRACE(*text);
        EXPECT_GT(text->size(), 10u);
        EXPECT_LE(text->size(), 60u);
        EXPECT_EQ(text->back(), '.');
        EXPECT_TRUE(seen.insert(*text).second) << "each instruction says something new";
    }
}

TEST_P(BuildingWorldTest, StandsAwayFromTheTownAndNoMarkerOverlapsASpawnPoint) {
    const WorldCase& c = GetParam();
    open(c.level);
    std::set<int> flown;
    for (const Step& s : c.steps)
        if (s.kind == Step::Fly) flown.insert(s.to);
    for (int m = 0; m < o().Directions.size(); ++m) {
        const float radius =
            scenes::levels::marker_radius(flown.count(m) ? MarkerRole::Helicopter : MarkerRole::OnFoot);
        for (int s = 0; s < o().Positions.size(); ++s) {
            Vector3 d = marker(m) - spawn(s);
            d.y = 0;
            EXPECT_GT(d.magnitude(), radius + 1.0f) << "marker " << m << ", spawn " << s;
        }
    }
    std::vector<Vector3> points;
    for (int s = 0; s < o().Positions.size(); ++s) points.push_back(spawn(s));
    for (int m = 0; m < o().Directions.size(); ++m) points.push_back(marker(m));
    for (const Vector3& p : points)
        EXPECT_TRUE(std::fabs(p.x) >= 250 || std::fabs(p.z) >= 250) << p.x << ", " << p.z;
}

TEST_P(BuildingWorldTest, EachStepCanBeDoneFromWhereTheStepBeforeLeavesHim) {
    const WorldCase& c = GetParam();
    open(c.level);
    const float reach = scenes::levels::marker_radius(MarkerRole::OnFoot);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const Vector3 from = s.from_marker ? marker(s.from) : spawn(s.from);
        switch (s.kind) {
            case Step::Walk: {
                SCOPED_TRACE("walk to marker " + std::to_string(s.to));
                EXPECT_TRUE(fits(from)) << "he can stand where he starts";
                EXPECT_TRUE(fits(marker(s.to))) << "he can stand on the marker";
                ASSERT_TRUE(floor_at(marker(s.to)).has_value());
                EXPECT_NEAR(*floor_at(marker(s.to)), marker(s.to).y, 0.05f) << "the marker stands on a floor";
                if (marker(s.to).y > 1) {
                    // Nobody can stand right under it on the ground to reach up into it.
                    for (const Vector2 d : {Vector2{0, 0}, Vector2{0.6f, 0}, Vector2{-0.6f, 0},
                                            Vector2{0, 0.6f}, Vector2{0, -0.6f}})
                        EXPECT_FALSE(fits({marker(s.to).x + d.x, 0, marker(s.to).z + d.y}));
                }
                EXPECT_TRUE(walkable(from, marker(s.to), reach));
                break;
            }
            case Step::Fly: {
                SCOPED_TRACE("fly to marker " + std::to_string(s.to));
                EXPECT_NEAR(roof_over(from), from.y, 0.05f) << "the helicopter starts on its pad";
                EXPECT_GT(from.y, 0.1f) << "a pad stands above the ground";
                // Open sky over the whole landing spot: the first thing from above is the roof it lands on.
                for (const Vector2 d :
                     {Vector2{0, 0}, Vector2{3, 3}, Vector2{-3, 3}, Vector2{3, -3}, Vector2{-3, -3}})
                    EXPECT_NEAR(roof_over(marker(s.to) + Vector3{d.x, 0, d.y}), marker(s.to).y, 0.05f);
                break;
            }
            case Step::Spray: {
                SCOPED_TRACE(std::string("spray ") + s.fire);
                SceneObject& fire = child(s.fire);
                EXPECT_EQ(fire.layer(), engine::layer_by_name("Fire"));
                Vector3 d = fire.transform().position() - from;
                EXPECT_NEAR(std::hypot(d.x, d.z), scenes::levels::kSprayDistance, 0.5f);
                EXPECT_NEAR(d.y, 0, 0.05f) << "the fire burns on his floor";
                const auto hit = engine::physics().raycast(from + Vector3{0, 1, 0}, {d.x, 0, d.z},
                                                           std::hypot(d.x, d.z) - 1.2f, solids());
                EXPECT_FALSE(hit.has_value()) << "nothing stands between him and the fire";
                // Any other fire still burning is out of the jet's reach.
                for (const std::string other : {"KitchenFire", "RoofFire", "AnnexFire"}) {
                    if (other == s.fire) continue;
                    engine::Transform* t = slot->transform().find(other);
                    if (t && t->object().active_self()) {
                        EXPECT_GT(Vector3::distance(t->position(), from), scenes::levels::kJetReachClearance);
                    }
                }
                if (c.level == 10)
                    fire.set_active(false);  // the hatch's marker puts the first one out of sight
                break;
            }
            case Step::OpenDoor: {
                // Shut, the door keeps him out of the room behind it.
                ASSERT_TRUE(i > 0 && i + 1 < c.steps.size());
                EXPECT_FALSE(walkable(marker(c.steps[i - 1].to), marker(c.steps[i + 1].to), reach))
                    << "door " << s.from << " shut";
                door(c.level, s.from).set_active(false);
                engine::physics().sync_transforms();
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BuildingWorldTest, ::testing::ValuesIn(world_cases()),
                         [](const ::testing::TestParamInfo<WorldCase>& p) {
                             return "Level" + std::to_string(p.param.level);
                         });

}  // namespace
