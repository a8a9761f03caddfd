/*
 * Turns obstacle outlines into one cost byte per square cell, then runs A* over those bytes to get
 * a list of ground points to walk. Obstacles go in first, discs are freed or blocked after that,
 * and paths are asked for last, since an obstacle added after a disc was freed can block it again.
 * Points become cells through a single range check, so a point off the grid counts as blocked and
 * yields no path. Soft costs steer the A* search only; the straight-line tests look at blocked
 * cells alone.
 */
#include "app/autopilot/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace app::autopilot {

namespace {

using engine::Vector2;

// Soft costs are capped at 250 when written, so extra cost can't be mistaken for a block.
constexpr uint8_t kBlocked = 255;
constexpr double kMaxCells = 4.0e6;
// Extra cost of a cell right beside a blocked one, in steps; it fades to 0 at the soft edge.
constexpr float kNearWallCost = 4;

}  // namespace

NavGrid::NavGrid(Vector2 lo, Vector2 hi, float cell) : lo_(lo) {
    cell_ = std::isfinite(cell) ? engine::mathf::clamp(cell, 0.1f, 10.0f) : 0.5f;
    const float w = std::max(hi.x - lo.x, cell_), h = std::max(hi.y - lo.y, cell_);
    // A non-finite rectangle leaves width_ and height_ at 0 and cost_ empty. cell_of then rejects
    // every point, so nothing indexes the empty vector.
    if (!std::isfinite(w) || !std::isfinite(h)) return;
    while (static_cast<double>(w / cell_) * static_cast<double>(h / cell_) > kMaxCells) cell_ *= 1.5f;
    // Counted only once the cell has stopped growing. 4000 m by 4000 m at 0.5 m would be 64
    // million cells, so the cell grows through 0.75, 1.125 and 1.69 to 2.53 m, which leaves about
    // 2.5 million.
    width_ = static_cast<int>(std::ceil(w / cell_));
    height_ = static_cast<int>(std::ceil(h / cell_));
    cost_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

// Writes x and z only when it returns true.
bool NavGrid::cell_of(Vector2 p, int& x, int& z) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const float fx = (p.x - lo_.x) / cell_, fz = (p.y - lo_.y) / cell_;
    // Tested as floats before the casts: -0.5 would truncate to cell 0, and a value too large for
    // int has no defined conversion.
    if (fx < 0 || fz < 0 || fx >= static_cast<float>(width_) || fz >= static_cast<float>(height_))
        return false;
    x = static_cast<int>(fx);
    z = static_cast<int>(fz);
    return true;
}

Vector2 NavGrid::center_of(int x, int z) const {
    return {lo_.x + (static_cast<float>(x) + 0.5f) * cell_, lo_.y + (static_cast<float>(z) + 0.5f) * cell_};
}

bool NavGrid::inside(Vector2 p) const {
    int x = 0, z = 0;
    return cell_of(p, x, z);
}

bool NavGrid::blocked(Vector2 p) const {
    int x = 0, z = 0;
    // The range check must come first, because x and z mean nothing when it fails.
    return !cell_of(p, x, z) || cost_[static_cast<std::size_t>(index(x, z))] == kBlocked;
}

void NavGrid::add_obstacle(const Outline& outline, float hard, float soft) {
    if (outline.empty() || width_ == 0) return;
    soft = std::max(soft, hard);
    Vector2 mn = outline[0], mx = outline[0];
    for (Vector2 p : outline) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    const auto first = [&](float v, float origin) {
        return static_cast<int>(std::floor((v - soft - origin) / cell_));
    };
    // An outline wholly off the grid leaves the first index above the last, so the loops don't
    // run.
    const int x0 = std::max(0, first(mn.x, lo_.x)), z0 = std::max(0, first(mn.y, lo_.y));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor((mx.x + soft - lo_.x) / cell_)));
    const int z1 = std::min(height_ - 1, static_cast<int>(std::floor((mx.y + soft - lo_.y) / cell_)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            uint8_t& c = cost_[static_cast<std::size_t>(index(x, z))];
            // A block outranks any soft cost, and skipping here also saves the distance
            // computation.
            if (c == kBlocked) continue;
            const float d = distance_to_outline(outline, center_of(x, z));
            if (d <= hard) {
                c = kBlocked;
            } else if (d <= soft) {
                // Runs from 1 at the soft edge to 5 at the hard one. With hard 0.5, soft 1.5 and d
                // 1.0 it is 1 + 4 * 0.5 / 1 = 3, which find_path charges as 1 + 0.5 * 3 = 2.5 per
                // straight step.
                const float extra = 1 + kNearWallCost * (soft - d) / std::max(soft - hard, 1e-3f);
                // Taking the larger value makes the result independent of the order in which
                // obstacles are added.
                c = std::max(c, static_cast<uint8_t>(std::min(extra, 250.0f)));
            }
        }
}

void NavGrid::block_disc(Vector2 center, float radius) {
    // With equal radii the soft branch can't be reached, so the disc gets no costly rim.
    add_obstacle(Outline{center}, radius, radius);
}

void NavGrid::clear_disc(Vector2 center, float radius) {
    if (width_ == 0) return;
    const int r = static_cast<int>(std::ceil(radius / cell_));
    int cx = 0, cz = 0;
    // A centre off the grid clears nothing, even where the disc would reach into it.
    if (!cell_of(center, cx, cz)) return;
    for (int z = std::max(0, cz - r); z <= std::min(height_ - 1, cz + r); ++z)
        for (int x = std::max(0, cx - r); x <= std::min(width_ - 1, cx + r); ++x)
            if (Vector2::distance(center_of(x, z), center) <= radius) {
                uint8_t& c = cost_[static_cast<std::size_t>(index(x, z))];
                // Freed cells keep a small cost of 1, so a path still prefers open ground beside
                // them. Soft costs already there stay as they are.
                if (c == kBlocked) c = 1;
            }
}

// Both cells must lie in the grid, as the indexes aren't checked here.
bool NavGrid::clear_line(int x0, int z0, int x1, int z1) const {
    // Walks every cell the segment between the two centres touches.
    const int dx = std::abs(x1 - x0), dz = std::abs(z1 - z0);
    const int sx = x1 > x0 ? 1 : -1, sz = z1 > z0 ? 1 : -1;
    int x = x0, z = z0;
    long long err = static_cast<long long>(dx) - dz;
    // n counts single-axis moves left, and a diagonal uses two, hence the extra decrement below.
    // From (0,0) to (2,1) it starts at 3: one step to (1,0), then a diagonal to (2,1) once (2,0)
    // and (1,1) prove free.
    for (int n = dx + dz; n >= 0; --n) {
        if (cost_[static_cast<std::size_t>(index(x, z))] == kBlocked) return false;
        const long long e2 = 2 * err;
        if (e2 > -dz && e2 < dx) {
            // Through a corner: both side cells must be free too.
            if (cost_[static_cast<std::size_t>(index(x + sx, z))] == kBlocked ||
                cost_[static_cast<std::size_t>(index(x, z + sz))] == kBlocked)
                return false;
            x += sx;
            z += sz;
            err += dx - dz;
            --n;
        } else if (e2 > -dz) {
            err -= dz;
            x += sx;
        } else {
            err += dx;
            z += sz;
        }
    }
    return true;
}

int NavGrid::nearest_free(int x, int z) const {
    // Square rings of growing size; once one holds a free cell, rings out to that distance times the
    // square root of 2 may still hold a nearer one.
    const int limit = std::max(width_, height_);
    // last_ring equal to limit means no free cell has been found yet.
    int best = -1, last_ring = limit;
    float best_d = std::numeric_limits<float>::infinity();
    for (int r = 0; r <= std::min(limit, last_ring); ++r) {
        for (int j = z - r; j <= z + r; ++j)
            for (int i = x - r; i <= x + r; ++i) {
                // The loops cover the full square; this keeps just its rim, the inner cells having
                // been seen in earlier rings.
                if (std::max(std::abs(i - x), std::abs(j - z)) != r) continue;
                if (i < 0 || j < 0 || i >= width_ || j >= height_) continue;
                if (cost_[static_cast<std::size_t>(index(i, j))] == kBlocked) continue;
                const float d = static_cast<float>((i - x) * (i - x) + (j - z) * (j - z));
                if (d < best_d) {
                    best_d = d;
                    best = index(i, j);
                }
            }
        // If ring 5 first gives its corner, at squared distance 50, ring 6 may hold a cell at 36,
        // so the scan goes on to ring 8. A free starting cell ends it at ring 0 and returns
        // itself, which find_path relies on to tell whether the goal is free.
        if (best >= 0 && last_ring == limit)
            last_ring = static_cast<int>(std::ceil(static_cast<float>(r) * 1.415f));
    }
    return best;
}

std::vector<Vector2> NavGrid::find_path(Vector2 from, Vector2 to) const {
    int sx = 0, sz = 0, gx = 0, gz = 0;
    if (!cell_of(from, sx, sz) || !cell_of(to, gx, gz)) return {};
    const int start = nearest_free(sx, sz), goal = nearest_free(gx, gz);
    if (start < 0 || goal < 0) return {};
    const bool goal_free = goal == index(gx, gz);
    const int ax = start % width_, az = start / width_, bx = goal % width_, bz = goal / width_;

    std::vector<Vector2> out{from};
    const Vector2 end = goal_free ? to : center_of(bx, bz);
    // Skips the search when nothing blocks the direct line, even if that line crosses cells with
    // soft cost.
    if (start == goal || clear_line(ax, az, bx, bz)) {
        out.push_back(end);
        return out;
    }

    const std::size_t n = cost_.size();
    std::vector<float> g(n, std::numeric_limits<float>::infinity());
    std::vector<int> parent(n, -1);
    std::vector<uint8_t> closed(n, 0);
    using Entry = std::pair<float, int>;
    // std::greater puts the lowest estimate on top. A cell is pushed again when its cost improves,
    // and the outdated entries are dropped by the closed check.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // Octile distance: 5 cells by 2 gives 5 + 0.41 * 2 = 5.83, two diagonals and three straight
    // steps. No real step costs less than that, so the estimate never exceeds the true cost.
    const auto h = [&](int i) {
        const float ddx = static_cast<float>(std::abs(i % width_ - bx));
        const float ddz = static_cast<float>(std::abs(i / width_ - bz));
        return std::max(ddx, ddz) + 0.41421356f * std::min(ddx, ddz);
    };
    g[static_cast<std::size_t>(start)] = 0;
    open.push({h(start), start});
    bool found = false;
    while (!open.empty()) {
        const int cur = open.top().second;
        open.pop();
        if (closed[static_cast<std::size_t>(cur)]) continue;
        closed[static_cast<std::size_t>(cur)] = 1;
        // Tested on leaving the queue, not on entering it, because a cheaper way to the goal may
        // turn up in between.
        if (cur == goal) {
            found = true;
            break;
        }
        const int cx = cur % width_, cz = cur / width_;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0) continue;
                const int nx = cx + dx, nz = cz + dz;
                if (nx < 0 || nz < 0 || nx >= width_ || nz >= height_) continue;
                const int ni = index(nx, nz);
                const uint8_t c = cost_[static_cast<std::size_t>(ni)];
                if (c == kBlocked || closed[static_cast<std::size_t>(ni)]) continue;
                if (dx != 0 && dz != 0 &&
                    (cost_[static_cast<std::size_t>(index(cx + dx, cz))] == kBlocked ||
                     cost_[static_cast<std::size_t>(index(cx, cz + dz))] == kBlocked))
                    continue;  // no cutting past a corner
                const float step = (dx != 0 && dz != 0) ? 1.41421356f : 1.0f;
                // The cost of the cell being entered scales the step length, so a diagonal through
                // soft cost is dearer than a straight step through the same.
                const float ng = g[static_cast<std::size_t>(cur)] + step * (1 + 0.5f * static_cast<float>(c));
                if (ng < g[static_cast<std::size_t>(ni)]) {
                    g[static_cast<std::size_t>(ni)] = ng;
                    parent[static_cast<std::size_t>(ni)] = cur;
                    open.push({ng + h(ni), ni});
                }
            }
    }
    if (!found) return {};

    std::vector<int> cells;
    // The start keeps parent -1, which ends the walk back.
    for (int c = goal; c >= 0; c = parent[static_cast<std::size_t>(c)]) cells.push_back(c);
    std::reverse(cells.begin(), cells.end());
    // Keep only the corners: from each kept cell, the last one of the run still in clear sight.
    std::size_t anchor = 0;
    // The cell right after the anchor is accepted without a sight test, so each round advances and
    // the loop ends.
    while (anchor + 1 < cells.size()) {
        std::size_t next = anchor + 1;
        while (next + 1 < cells.size() && clear_line(cells[anchor] % width_, cells[anchor] / width_,
                                                     cells[next + 1] % width_, cells[next + 1] / width_))
            ++next;
        // The last cell is left out because `end` takes its place, either the exact goal or the
        // centre of the free cell nearest it.
        if (next + 1 < cells.size()) out.push_back(center_of(cells[next] % width_, cells[next] / width_));
        anchor = next;
    }
    out.push_back(end);
    return out;
}

}  // namespace app::autopilot
