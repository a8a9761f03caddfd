/*
 * Builds road graphs from rectangular pieces and checks the routes found across them. A piece is
 * given by its centre, direction, half length and half width; pieces that overlap or touch are
 * joined, and a route is a list of points from the start to the goal. An empty route means that no
 * way exists.
 */
#include "app/autopilot/road_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using app::autopilot::RoadGraph;
using app::autopilot::RoadPiece;
using engine::Vector2;

namespace {

// A road piece from one end of its centre line to the other, `width` m wide.
RoadPiece road(Vector2 a, Vector2 b, float width = 12) {
    // A road from (0, -6) to (0, 66) becomes centre (0, 30), direction (0, 1), half length 36 and,
    // at the default width, half width 6.
    const Vector2 d = b - a;
    return {(a + b) * 0.5f, d.normalized(), d.magnitude() * 0.5f, width * 0.5f};
}

// Every point of the route lies on a road (the two ends excepted).
void expect_on_roads(const RoadGraph& g, const std::vector<Vector2>& route, const std::string& what) {
    // Sampling begins at route[1], so a route of just two points has no leg checked here.
    for (std::size_t i = 1; i + 1 < route.size(); ++i)
        for (int k = 0; k <= 20; ++k) {
            const Vector2 p = route[i] + (route[i + 1] - route[i]) * (static_cast<float>(k) / 20);
            EXPECT_TRUE(g.on_road(p, 0.01f)) << what << ": leg " << i << " leaves the road at " << p;
        }
}

TEST(RoadGraph, FollowsTheRoadsRoundACornerAndThroughJunctions) {
    struct Case {
        std::string what;
        std::vector<RoadPiece> pieces;
        Vector2 from, to;
        std::vector<Vector2> via;  // points the route must pass within 1 m of
    };
    // The pieces meet in three ways. The L's roads run 6 m past the corner and share a 12 m
    // square; the T's side road starts at y = 5, 1 m inside the main road's edge at y = 6; the
    // yard spans y = 6 to 22, so it shares no more than an edge with the road.
    const std::vector<Case> cases = {
        {"L: overlapping at the corner",
         {road({0, -6}, {0, 66}), road({-6, 60}, {66, 60})},
         {0, 0},
         {55, 60},
         {{0, 60}}},
        {"T: a side road that ends on the main road's edge",
         {road({-60, 0}, {60, 0}), road({30, 5}, {30, 60})},
         {-50, 0},
         {30, 50},
         {{30, 0}, {30, 5}}},
        {"a yard beside the road, touching it",
         {road({0, 0}, {100, 0}), RoadPiece{{50, 14}, {1, 0}, 8, 8}},
         {5, 0},
         {52, 16},
         {}},
    };
    for (const Case& c : cases) {
        const RoadGraph g(c.pieces);
        const auto route = g.route(c.from, c.to);
        ASSERT_GE(route.size(), 2u) << c.what;
        EXPECT_EQ(route.front(), c.from) << c.what;
        EXPECT_EQ(route.back(), c.to) << c.what;
        for (Vector2 v : c.via) {
            bool near = false;
            // The distance is taken to the route's points and not to its legs, so the route needs
            // a point of its own near v.
            for (Vector2 p : route) near = near || Vector2::distance(p, v) < 1;
            EXPECT_TRUE(near) << c.what << ": does not pass " << v;
        }
        expect_on_roads(g, route, c.what);
    }
}

TEST(RoadGraph, RoadsThatDoNotMeetGiveNoRoute) {
    // With a half width of 6 the roads cover y = -6 to 6 and y = 34 to 46, which leaves 28 m
    // between them.
    const RoadGraph g({road({0, 0}, {50, 0}), road({0, 40}, {50, 40})});
    EXPECT_EQ(g.junction_count(), 0u);
    EXPECT_TRUE(g.route({5, 0}, {45, 40}).empty());
    EXPECT_TRUE(RoadGraph({}).route({0, 0}, {1, 1}).empty());
}

TEST(RoadGraph, OnTheSameStretchItGoesStraightThere) {
    // The crossing at x = 50 lies beyond the goal at x = 40, so no junction point may appear in
    // the route.
    const RoadGraph g({road({0, 0}, {100, 0}), road({50, -40}, {50, 40})});
    const auto route = g.route({10, 0}, {40, 0});
    EXPECT_EQ(route, (std::vector<Vector2>{{10, 0}, {40, 0}}));
}

}  // namespace
