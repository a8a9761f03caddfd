/*
 * Checks what the autopilot reads from the screen and the world, and the line it prints about a
 * level. The text tests are plain tables of input and expected result. The marker test builds a
 * small world of discs on the "Trigger" layer in front of a main camera, then takes a look without
 * a minimap and compares the marker with the disc it should have picked.
 */
#include "app/autopilot/screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/autopilot/autopilot.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "scenes/build_helpers.h"
#include "support/engine_fixture.h"

namespace {

using app::autopilot::LevelReport;

TEST(AutopilotReading, TheJetsProgressOnlyFromAThreeDigitPercentage) {
    struct Case {
        std::string text;
        std::optional<float> value;
    };
    // At least three digits and then a percent sign are needed: "1000%" is read, while "42%" and
    // "04.2%" give no value. No value differs from 0, which "000%" gives.
    const Case cases[] = {{"000%", 0.0f},         {"042%", 42.0f},       {"101%", 101.0f},
                          {"1000%", 1000.0f},     {"42%", std::nullopt}, {"04.2%", std::nullopt},
                          {"042", std::nullopt},  {"%", std::nullopt},   {"", std::nullopt},
                          {"10:00", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(app::autopilot::read_percent(c.text), c.value) << c.text;
}

TEST(AutopilotReading, SummaryLineNamesTheModeLevelTimeAndCoins) {
    struct Case {
        LevelReport report;
        std::string line;
    };
    // Time is rounded to one decimal, so 142.64 gives 142.6. The change in coins carries a sign
    // even at zero, and a mode other than 0 and 1 is printed by its number.
    const Case cases[] = {
        {{0, 1, true, 142.64, 2000, 1000},
         "[autopilot] Mission Mode level 1 completed in 142.6 s of game time, coins 2000 (+1000)"},
        {{1, 10, false, 600.04, 150, 0},
         "[autopilot] Building Mode level 10 failed after 600.0 s of game time, coins 150 (+0)"},
        {{7, 3, true, 1, 0, -200},
         "[autopilot] mode 7 level 3 completed in 1.0 s of game time, coins 0 (-200)"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::autopilot::summary_line(c.report), c.line);
}

}  // namespace

// --- What the autopilot sees in a small world
// ----------------------------------------------------------------

namespace {

using engine::SceneObject;
using engine::Vector3;

class AutopilotSees : public testing_support::EngineTest {
  protected:
    AutopilotSees() {
        SceneObject& cam = engine::create_object("Eye");
        cam.set_tag("MainCamera");
        cam.add_component<engine::Camera>();
        cam.transform().set_position({0, 10, -10});
    }
    // A drawn part `size` on the layer "Trigger" (through its parent, as a marker's ring is).
    SceneObject& on_trigger(const char* name, Vector3 size, Vector3 at, Vector3 euler = {}) {
        SceneObject& holder = engine::create_object(name);
        scenes::put_on_layer(holder, "Trigger");
        holder.transform().set_position(at);
        SceneObject& part = scenes::world_object("Part", engine::ShapeKind::Cylinder, size,
                                                 engine::Color::white(), {}, &holder);
        // Unturned, the part is a flat disc with its thin side along y. A turn of 90 degrees about
        // x brings that side to the horizontal, so the disc stands upright.
        part.transform().set_local_euler_angles(euler);
        return holder;
    }
};

TEST_F(AutopilotSees, WithNoMinimapTheMarkerIsTheRingLyingOnTheFloorNearestToTheView) {
    // A flight course's upright ring and a coin standing on edge are not lying on the floor.
    on_trigger("CourseRing", {16, 0.6f, 16}, {0, 12, 5}, {90, 0, 0});
    on_trigger("Coin", {1, 0.12f, 1}, {2, 1.2f, 0}, {90, 0, 0});
    // The course ring is 16 m across, so it is its upright stand and not its size that rules it
    // out.
    EXPECT_FALSE(app::autopilot::Eyes().look(0).marker.has_value());

    on_trigger("FarRing", {3, 0.1f, 3}, {40, 0.05f, 40});
    on_trigger("NearRing", {3, 0.1f, 3}, {4, 12.05f, 6});
    // At about 10 m this disc is nearer to the camera than NearRing at about 17 m, but it is only
    // 0.6 m across and must be passed over.
    on_trigger("SmallDisc", {0.6f, 0.1f, 0.6f}, {0, 0.05f, -8});
    const auto marker = app::autopilot::Eyes().look(0).marker;
    ASSERT_TRUE(marker.has_value());
    EXPECT_NEAR(marker->x, 4, 1e-3f);
    // The ring's centre is at 12.05 and it is 0.1 thick, so its underside is at 12.05 - 0.05 = 12.
    EXPECT_NEAR(marker->y, 12, 1e-3f) << "the floor the ring lies on";
    EXPECT_NEAR(marker->z, 6, 1e-3f);
}

}  // namespace
