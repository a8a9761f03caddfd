/*
 * Builds a graph from straight road pieces and finds the shortest drive over it with Dijkstra's
 * algorithm. The constructor collects stops along each centre line, first the ends and then the
 * junctions, and links neighbours only once each list is complete and sorted. Routing leaves that
 * graph untouched: it hangs two temporary nodes, for joining and leaving the road, between the
 * stops of the nearest pieces. Positions along a piece are signed metres from its centre, and
 * piece axes must be unit vectors for these and the overlap and distance tests to hold.
 */
#include "app/autopilot/road_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace app::autopilot {

namespace {

using engine::Vector2;

// For a unit a this is how far b lies to the side of it, with the sign telling which side.
float cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

Vector2 perpendicular(Vector2 a) {
    return {-a.y, a.x};
}

// Separating-axis test of two rectangles, grown by `slack` m.
bool overlap(const RoadPiece& a, const RoadPiece& b, float slack) {
    const Vector2 d = b.center - a.center;
    // Two rectangles are apart exactly when a gap shows along one of their four edge directions,
    // so no other axis needs testing.
    for (const RoadPiece* p : {&a, &b})
        for (Vector2 axis : {p->axis, perpendicular(p->axis)}) {
            // Half the length of the rectangle's shadow on the axis.
            const auto reach = [&](const RoadPiece& r) {
                return std::fabs(Vector2::dot(r.axis, axis)) * r.half_length +
                       std::fabs(Vector2::dot(perpendicular(r.axis), axis)) * r.half_width;
            };
            // Two pieces in line, each 10 m in half length, still join at 20.04 m between centres
            // with a slack of 0.05, but not at 20.1 m.
            if (std::fabs(Vector2::dot(d, axis)) > reach(a) + reach(b) + slack) return false;
        }
    return true;
}

// Closest points of segments p0-p1 and q0-q1 as parameters in 0..1.
void closest_params(Vector2 p0, Vector2 p1, Vector2 q0, Vector2 q1, float& s, float& t) {
    const Vector2 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = Vector2::dot(d1, d1), e = Vector2::dot(d2, d2), f = Vector2::dot(d2, r);
    // A piece of no length is a point; these cases avoid dividing by its zero squared length.
    if (a <= 1e-9f && e <= 1e-9f) {
        s = t = 0;
        return;
    }
    if (a <= 1e-9f) {
        s = 0;
        t = engine::mathf::clamp01(f / e);
        return;
    }
    const float c = Vector2::dot(d1, r);
    if (e <= 1e-9f) {
        t = 0;
        s = engine::mathf::clamp01(-c / a);
        return;
    }
    const float b = Vector2::dot(d1, d2), denom = a * e - b * b;
    // Parallel lines have no single closest pair, so s starts at p0 and the clamping of t below
    // corrects it. For pieces from -10 to 10 and 10 to 30 on one line, t comes out as -1, is set
    // to 0, and s becomes 1: they meet at 10.
    s = denom > 1e-9f ? engine::mathf::clamp01((b * f - c * e) / denom) : 0;
    t = (b * s + f) / e;
    // Once t is held at an end, the s found earlier no longer matches it and is worked out again
    // for that end.
    if (t < 0) {
        t = 0;
        s = engine::mathf::clamp01(-c / a);
    } else if (t > 1) {
        t = 1;
        s = engine::mathf::clamp01((b - c) / a);
    }
}

}  // namespace

float RoadPiece::distance_to(Vector2 p) const {
    // Splits the offset into parts along and across the piece and keeps what sticks out. With half
    // sizes 10 and 3, a point 13 along and 7 across is 3 and 4 outside, so 5 m away.
    const Vector2 d = p - center;
    const float u = std::max(0.0f, std::fabs(Vector2::dot(d, axis)) - half_length);
    const float v = std::max(0.0f, std::fabs(cross(axis, d)) - half_width);
    return std::sqrt(u * u + v * v);
}

RoadGraph::RoadGraph(std::vector<RoadPiece> pieces) : pieces_(std::move(pieces)) {
    stops_.resize(pieces_.size());
    // Each piece's two ends.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const float h = pieces_[i].half_length;
        const int a = add_node(point_on(static_cast<int>(i), -h));
        stops_[i].push_back({-h, a});
        // A piece at most 0.5 m long gets a single end node, at its -h end.
        if (h > 0.25f) stops_[i].push_back({h, add_node(point_on(static_cast<int>(i), h))});
    }
    // Junctions between overlapping pieces.
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        for (std::size_t j = i + 1; j < pieces_.size(); ++j) {
            const RoadPiece &a = pieces_[i], &b = pieces_[j];
            if (!overlap(a, b, 0.05f)) continue;
            // Counts overlapping pairs, not places: three roads crossing at one spot count as 3.
            ++junctions_;
            const Vector2 a0 = point_on(static_cast<int>(i), -a.half_length);
            const Vector2 a1 = point_on(static_cast<int>(i), a.half_length);
            const Vector2 b0 = point_on(static_cast<int>(j), -b.half_length);
            const Vector2 b1 = point_on(static_cast<int>(j), b.half_length);
            float s = 0, t = 0;
            closest_params(a0, a1, b0, b1, s, t);
            const Vector2 pa = a0 + (a1 - a0) * s, pb = b0 + (b1 - b0) * t;
            const int na = add_node(pa);
            stops_[i].push_back({along(static_cast<int>(i), pa), na});
            // Centre lines that really meet share one node. Otherwise each piece gets its own node
            // and an edge as long as the gap, say 6 m between two lanes side by side.
            if (Vector2::distance(pa, pb) < 0.05f) {
                stops_[j].push_back({along(static_cast<int>(j), pb), na});
            } else {
                const int nb = add_node(pb);
                stops_[j].push_back({along(static_cast<int>(j), pb), nb});
                add_edge(na, nb);
            }
        }
    // Along each piece, from stop to stop.
    for (auto& list : stops_) {
        // Linking neighbours needs this order, and so does the search for the stops before and
        // after a point in route.
        std::sort(list.begin(), list.end(), [](const Stop& x, const Stop& y) { return x.t < y.t; });
        // Stops at the same spot get an edge of length 0, which keeps a junction at a piece's end
        // connected to that end.
        for (std::size_t k = 1; k < list.size(); ++k) add_edge(list[k - 1].node, list[k].node);
    }
}

// nodes_ and edges_ grow together, so one index serves both.
int RoadGraph::add_node(Vector2 p) {
    nodes_.push_back(p);
    edges_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
}

// Stored in both directions, so roads have no one-way sense.
void RoadGraph::add_edge(int a, int b) {
    if (a == b) return;
    const float len =
        Vector2::distance(nodes_[static_cast<std::size_t>(a)], nodes_[static_cast<std::size_t>(b)]);
    edges_[static_cast<std::size_t>(a)].push_back({b, len});
    edges_[static_cast<std::size_t>(b)].push_back({a, len});
}

Vector2 RoadGraph::point_on(int piece, float t) const {
    const RoadPiece& p = pieces_[static_cast<std::size_t>(piece)];
    return p.center + p.axis * t;
}

float RoadGraph::along(int piece, Vector2 p) const {
    const RoadPiece& r = pieces_[static_cast<std::size_t>(piece)];
    return engine::mathf::clamp(Vector2::dot(p - r.center, r.axis), -r.half_length, r.half_length);
}

int RoadGraph::nearest_piece(Vector2 p) const {
    int best = -1;
    float best_d = std::numeric_limits<float>::infinity(), best_line = best_d;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const float d = pieces_[i].distance_to(p);
        const float line = Vector2::distance(point_on(static_cast<int>(i), along(static_cast<int>(i), p)), p);
        // Where roads cross, a point is at distance 0 from both, so the nearer centre line
        // decides: 1 m from one line and 3 m from the other picks the first.
        if (d < best_d - 1e-3f || (d < best_d + 1e-3f && line < best_line)) {
            best = static_cast<int>(i);
            best_d = d;
            best_line = line;
        }
    }
    return best;
}

bool RoadGraph::on_road(Vector2 p, float margin) const {
    for (const RoadPiece& r : pieces_)
        if (r.distance_to(p) <= margin) return true;
    return false;
}

std::vector<Vector2> RoadGraph::route(Vector2 from, Vector2 to) const {
    const int pa = nearest_piece(from), pb = nearest_piece(to);
    if (pa < 0 || pb < 0) return {};
    const float ta = along(pa, from), tb = along(pb, to);

    // Two extra nodes, where the route joins and leaves the centre lines, wired to their pieces' stops.
    const std::size_t base = nodes_.size();
    const int start = static_cast<int>(base), goal = static_cast<int>(base) + 1;
    // Copied so that existing indexes stay valid and the two extra nodes follow at base and base +
    // 1.
    std::vector<Vector2> pos = nodes_;
    pos.push_back(point_on(pa, ta));
    pos.push_back(point_on(pb, tb));
    std::vector<std::vector<Edge>> extra(2);
    std::vector<std::pair<int, Edge>> back;  // edges into the extra nodes, from existing ones
    const auto join = [&](int node, int piece, float t) {
        const auto& list = stops_[static_cast<std::size_t>(piece)];
        const Stop* before = nullptr;
        const Stop* after = nullptr;
        // With stops at -10, 2 and 10 and t at 5, before is the stop at 2, 3 m away, and after the
        // one at 10, 5 m away. Past the last stop of a very short piece, one of them stays null.
        for (const Stop& s : list) {
            if (s.t <= t) before = &s;
            if (s.t >= t && !after) after = &s;
        }
        for (const Stop* s : {before, after}) {
            if (!s) continue;
            const float len = std::fabs(s->t - t);
            extra[static_cast<std::size_t>(node) - base].push_back({s->node, len});
            back.push_back({s->node, {node, len}});
        }
    };
    join(start, pa, ta);
    join(goal, pb, tb);
    // Without this edge, two points between the same stops would be joined by a detour to a stop
    // and back. One direction is enough, since the search sets out from the start.
    if (pa == pb) extra[0].push_back({goal, std::fabs(ta - tb)});

    const auto edges_of = [&](int n, const auto& visit) {
        if (static_cast<std::size_t>(n) >= base) {
            for (const Edge& e : extra[static_cast<std::size_t>(n) - base]) visit(e);
        } else {
            for (const Edge& e : edges_[static_cast<std::size_t>(n)]) visit(e);
        }
        // At most four entries, two for each extra node, so a plain scan will do.
        for (const auto& [from_node, e] : back)
            if (from_node == n) visit(e);
    };

    std::vector<float> dist(pos.size(), std::numeric_limits<float>::infinity());
    std::vector<int> parent(pos.size(), -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    dist[static_cast<std::size_t>(start)] = 0;
    open.push({0, start});
    while (!open.empty()) {
        const auto [d, n] = open.top();
        open.pop();
        // An outdated entry: the node was reached by a shorter way after this one was queued.
        if (d > dist[static_cast<std::size_t>(n)]) continue;
        if (n == goal) break;
        edges_of(n, [&](const Edge& e) {
            const float nd = d + e.length;
            if (nd < dist[static_cast<std::size_t>(e.to)]) {
                dist[static_cast<std::size_t>(e.to)] = nd;
                parent[static_cast<std::size_t>(e.to)] = n;
                open.push({nd, e.to});
            }
        });
    }
    // Still infinite when the two pieces belong to unconnected parts of the network.
    if (!std::isfinite(dist[static_cast<std::size_t>(goal)])) return {};

    std::vector<Vector2> way;
    for (int n = goal; n >= 0; n = parent[static_cast<std::size_t>(n)])
        way.push_back(pos[static_cast<std::size_t>(n)]);
    // Added before the reversal so that it ends up first.
    way.push_back(from);
    std::reverse(way.begin(), way.end());
    way.push_back(to);
    std::vector<Vector2> out;
    for (std::size_t i = 0; i + 1 < way.size(); ++i)
        if (out.empty() || Vector2::distance(out.back(), way[i]) >= 0.5f) out.push_back(way[i]);
    // Drops a last point too near the goal so that the goal itself can stand, but never the first
    // point. A route that isn't empty thus has at least two points, even when both spots coincide.
    if (out.size() > 1 && Vector2::distance(out.back(), to) < 0.5f) out.pop_back();
    out.push_back(to);
    return out;
}

}  // namespace app::autopilot
