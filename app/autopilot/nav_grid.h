// A walking plan on the ground: a grid over a rectangle of the world in which drawn solid things are
// blocked (grown by the walker's size) and the space just around them costs more, searched with A*.
//
// The grid is built for one plan and thrown away; nothing is kept between plans. Plain values: it knows
// nothing of the engine's objects.
#pragma once

#include <cstdint>
#include <vector>

#include "app/autopilot/world_view.h"
#include "engine/math/math.h"

namespace app::autopilot {

class NavGrid {
  public:
    // Covers the rectangle from `lo` to `hi` (x, z; m) with square cells of `cell` m (held in 0.1..10);
    // at most about four million cells, the cell growing to keep under that.
    NavGrid(engine::Vector2 lo, engine::Vector2 hi, float cell);

    // Blocks every cell whose centre lies within `hard` m of the outline, and makes those within `soft`
    // m cost more to cross.
    void add_obstacle(const Outline& outline, float hard, float soft);
    // Blocks one disc (a spot found blocked while walking), m.
    void block_disc(engine::Vector2 center, float radius);
    // Clears the hard blocks within `radius` m of `center` (the walker's own spot, which he is in).
    void clear_disc(engine::Vector2 center, float radius);

    // The shortest way from `from` to `to` round the blocked cells, shortened to the corners that matter
    // (each leg a clear straight line on the grid), starting at `from` and ending at `to` (or the nearest
    // free spot to it). Empty when no way exists or a point lies outside the grid.
    std::vector<engine::Vector2> find_path(engine::Vector2 from, engine::Vector2 to) const;

    bool blocked(engine::Vector2 p) const;
    bool inside(engine::Vector2 p) const;
    float cell() const { return cell_; }

  private:
    int index(int x, int z) const { return z * width_ + x; }
    bool cell_of(engine::Vector2 p, int& x, int& z) const;
    engine::Vector2 center_of(int x, int z) const;
    // True when the straight line between the two cell centres crosses no blocked cell.
    bool clear_line(int x0, int z0, int x1, int z1) const;
    int nearest_free(int x, int z) const;  // cell index, or -1

    engine::Vector2 lo_;
    float cell_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> cost_;  // 0 free, 1..254 extra cost, 255 blocked
};

}  // namespace app::autopilot
