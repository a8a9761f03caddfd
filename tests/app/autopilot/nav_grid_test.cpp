/*
 * Puts rectangular outlines into a NavGrid, asks it for a way between two points and checks the
 * points that come back. The closest approach is measured against the same outline that was added
 * as an obstacle. An empty path means there is no way, so a path's size is asserted before its
 * first or last point is read.
 */
#include "app/autopilot/nav_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using app::autopilot::distance_to_outline;
using app::autopilot::NavGrid;
using app::autopilot::Outline;
using engine::Vector2;

namespace {

Outline rect(Vector2 lo, Vector2 hi) {
    return {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
}

// Every leg of the path kept at least `clearance` m from the outline (sampled every 5 cm).
float closest_approach(const std::vector<Vector2>& path, const Outline& o) {
    // A path of fewer than two points has no leg and returns 1e9, which would pass a minimum
    // check, so the path's size has to be asserted before this is called.
    float best = 1e9f;
    for (std::size_t i = 1; i < path.size(); ++i)
        for (int k = 0; k <= 100; ++k) {
            const Vector2 p = path[i - 1] + (path[i] - path[i - 1]) * (static_cast<float>(k) / 100);
            best = std::min(best, distance_to_outline(o, p));
        }
    return best;
}

TEST(NavGrid, GoesRoundAWallAndKeepsItsDistance) {
    NavGrid grid({-20, -20}, {20, 20}, 0.4f);
    const Outline wall = rect({-6, 4.5f}, {6, 5.5f});
    grid.add_obstacle(wall, 0.55f, 1.3f);
    const auto path = grid.find_path({0, 0}, {0, 10});
    ASSERT_GE(path.size(), 3u) << "a straight line runs into the wall";
    EXPECT_EQ(path.front(), (Vector2{0, 0}));
    EXPECT_EQ(path.back(), (Vector2{0, 10}));
    EXPECT_GE(closest_approach(path, wall), 0.45f);
    // The way round one end is about 2 x 7.8 m, far shorter than any detour a bad plan would take.
    float length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) length += Vector2::distance(path[i - 1], path[i]);
    // From (0, 0) to the wall's end at (6, 5) is sqrt(36 + 25) = 7.8 m, and the same again to the
    // goal.
    EXPECT_LT(length, 20.0f);
}

TEST(NavGrid, EndsOfTheWay) {
    struct Case {
        std::string what;
        Vector2 from, to;
        std::size_t points;  // 0: no way
        Vector2 end;
    };
    NavGrid grid({-20, -20}, {20, 20}, 0.5f);
    grid.add_obstacle(rect({4, -1}, {6, 1}), 0.5f, 0.5f);        // a crate
    // The four strips are 1 m thick and overlap at the corners. They enclose the square from -14
    // to -6 on both axes, so the goal at (-10, -10) is free itself but cut off from the start.
    grid.add_obstacle(rect({-15, -15}, {-5, -14}), 0.5f, 0.5f);  // a box closed on every side
    grid.add_obstacle(rect({-15, -6}, {-5, -5}), 0.5f, 0.5f);
    grid.add_obstacle(rect({-15, -15}, {-14, -5}), 0.5f, 0.5f);
    grid.add_obstacle(rect({-6, -15}, {-5, -5}), 0.5f, 0.5f);
    const std::vector<Case> cases = {
        {"open ground: one straight leg", {0, 0}, {0, 8}, 2, {0, 8}},
        {"goal inside the crate: the nearest free spot, on the near side",
         {0, 0},
         {4.2f, 0},
         2,
         {3.25f, 0.25f}},
        {"goal in the closed box: no way", {0, 0}, {-10, -10}, 0, {}},
        {"goal off the grid: no way", {0, 0}, {50, 0}, 0, {}},
    };
    for (const Case& c : cases) {
        const auto path = grid.find_path(c.from, c.to);
        ASSERT_EQ(path.size(), c.points) << c.what;
        if (c.points) {
            // The expected x of 3.25 is 0.75 m short of the crate's near edge at x = 4, beyond the
            // 0.5 m it was added with.
            EXPECT_NEAR(path.back().x, c.end.x, 0.3f) << c.what;
            EXPECT_NEAR(path.back().y, c.end.y, 0.3f) << c.what;
        }
    }
}

TEST(NavGrid, AWalkerStartingBesideAWallStillGetsAWay) {
    NavGrid grid({-10, -10}, {10, 10}, 0.4f);
    grid.add_obstacle(rect({-5, 0.6f}, {5, 1.6f}), 0.55f, 1.3f);
    // He stands 0.3 m from the wall, inside the grown band.
    const auto path = grid.find_path({0, 0.3f}, {0, 5});
    ASSERT_GE(path.size(), 3u);
    // A goal inside an obstacle is moved to a free spot, but a start that is too close stays
    // exactly where he stands.
    EXPECT_EQ(path.front(), (Vector2{0, 0.3f}));
    EXPECT_EQ(path.back(), (Vector2{0, 5}));
}

}  // namespace
