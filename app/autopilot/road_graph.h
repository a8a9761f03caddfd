// The roads as a driver reads them: each drawn road piece (a flat box) is a straight stretch along its
// long axis; pieces that overlap meet at a junction, where their centre lines cross or, for pieces that
// only touch end to end or side to side, between their nearest centre-line points. A route runs from a
// spot on or near a road along the centre lines to the stretch nearest the goal and then to the goal.
//
// Plain values, built for one drive and thrown away; it knows nothing of the engine's objects.
#pragma once

#include <vector>

#include "engine/math/math.h"

namespace app::autopilot {

// One straight road piece on the ground (x, z; m).
struct RoadPiece {
    engine::Vector2 center;
    engine::Vector2 axis;  // unit, along its length
    float half_length = 0;
    float half_width = 0;

    // Distance from p to the piece's rectangle (0 on it).
    float distance_to(engine::Vector2 p) const;
};

class RoadGraph {
  public:
    explicit RoadGraph(std::vector<RoadPiece> pieces);

    // The way from `from` to `to` along the centre lines: `from`, the point on the nearest piece's centre
    // line, the junctions passed, the centre-line point nearest the goal, `to`. Points closer than 0.5 m
    // to the one before are left out. Empty without pieces or when the two pieces are not connected.
    std::vector<engine::Vector2> route(engine::Vector2 from, engine::Vector2 to) const;

    // True when p lies on some piece, or within `margin` m of one.
    bool on_road(engine::Vector2 p, float margin = 0) const;
    const std::vector<RoadPiece>& pieces() const { return pieces_; }
    std::size_t junction_count() const { return junctions_; }

  private:
    struct Stop {
        float t;   // along the piece's axis from its centre, m
        int node;  // index in nodes_
    };
    struct Edge {
        int to;
        float length;
    };
    int add_node(engine::Vector2 p);
    void add_edge(int a, int b);
    int nearest_piece(engine::Vector2 p) const;
    engine::Vector2 point_on(int piece, float t) const;
    float along(int piece, engine::Vector2 p) const;  // clamped to the centre line

    std::vector<RoadPiece> pieces_;
    std::vector<engine::Vector2> nodes_;
    std::vector<std::vector<Edge>> edges_;
    std::vector<std::vector<Stop>> stops_;  // per piece, sorted by t
    std::size_t junctions_ = 0;
};

}  // namespace app::autopilot
