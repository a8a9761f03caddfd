/*
 * Builds a flat binary tree of boxes in one top-down recursion. The input is copied, and the
 * recursion reorders only an index array, so each node covers one contiguous run of it. Boxes and
 * ids are then written out in that final order, which is why a leaf needs just a start and a
 * count.
 */
#include "engine/physics/physics_tree.h"

#include <algorithm>

namespace engine::geom {

namespace {
constexpr uint32_t kLeafSize = 4;

Aabb merge(const Aabb& a, const Aabb& b) {
    return {vmin(a.min, b.min), vmax(a.max, b.max)};
}
}  // namespace

void BoxTree::clear() {
    nodes_.clear();
    boxes_.clear();
    ids_.clear();
}

void BoxTree::build(const Aabb* boxes, const uint32_t* ids, std::size_t count) {
    clear();
    if (count == 0) return;
    input_.assign(boxes, boxes + count);
    order_.resize(count);
    for (uint32_t i = 0; i < count; ++i) order_[i] = i;
    // Splits never leave a side empty, so there are at most count leaves and count - 1 inner
    // nodes.
    nodes_.reserve(2 * count);
    nodes_.push_back({});
    build_range(0, 0, static_cast<uint32_t>(count));
    boxes_.resize(count);
    ids_.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        boxes_[k] = input_[order_[k]];
        ids_[k] = ids[order_[k]];
    }
}

void BoxTree::build_range(uint32_t node, uint32_t begin, uint32_t end) {
    Aabb box = input_[order_[begin]];
    Aabb centres{box.center(), box.center()};
    for (uint32_t k = begin + 1; k < end; ++k) {
        const Aabb& b = input_[order_[k]];
        box = merge(box, b);
        const Vector3 c = b.center();
        centres = {vmin(centres.min, c), vmax(centres.max, c)};
    }
    nodes_[node].box = box;
    const Vector3 spread = centres.size();
    // Boxes whose centres all coincide cannot be separated, so they share one leaf however many
    // there are.
    if (end - begin <= kLeafSize || (spread.x <= 0 && spread.y <= 0 && spread.z <= 0)) {
        nodes_[node].first = begin;
        nodes_[node].count = end - begin;
        return;
    }
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const uint32_t mid = begin + (end - begin) / 2;
    // Halving by rank, not by position, bounds the depth even with equal centres: 10 boxes split
    // into 5 and 5, then each 5 into 2 and 3.
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](uint32_t a, uint32_t b) {
                         return comp(input_[a].center(), axis) < comp(input_[b].center(), axis);
                     });
    const uint32_t left = static_cast<uint32_t>(nodes_.size());
    // Both children are added before recursing, which appends more nodes; the right one must stay
    // at left + 1.
    nodes_.push_back({});
    nodes_.push_back({});
    nodes_[node].first = left;
    nodes_[node].count = 0;
    build_range(left, begin, mid);
    build_range(left + 1, mid, end);
}

}  // namespace engine::geom
