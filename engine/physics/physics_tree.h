// A bounding-volume tree over world boxes: the physics world keeps its colliders that stay put (buildings,
// ground, props without a body) in one, so a step or a ray cast touches only the few boxes near it.
//
// The tree stores copies of the boxes and a caller's 32-bit id per box; it never calls back into the
// engine and knows nothing of colliders. Rebuilding keeps the storage, so a rebuild of a tree that did not
// grow allocates nothing. Queries are const and may run any number of times between rebuilds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/physics_shapes.h"

namespace engine::geom {

class BoxTree {
  public:
    // Rebuilds over boxes[0..count) with ids[0..count); median splits on the longest axis, four per leaf.
    void build(const Aabb* boxes, const uint32_t* ids, std::size_t count);
    void clear();
    std::size_t size() const { return ids_.size(); }

    // Calls f(id) for every stored box that overlaps or touches `box`.
    template <class F>
    void query(const Aabb& box, F&& f) const {
        if (nodes_.empty()) return;
        uint32_t stack[kStack];
        int sp = 0;
        stack[sp++] = 0;
        while (sp > 0) {
            const Node& node = nodes_[stack[--sp]];
            if (!node.box.overlaps(box)) continue;
            if (node.count > 0) {
                for (uint32_t k = node.first; k < node.first + node.count; ++k)
                    if (boxes_[k].overlaps(box)) f(ids_[k]);
            } else if (sp + 2 <= kStack) {
                stack[sp++] = node.first;
                stack[sp++] = node.first + 1;
            }
        }
    }

    // Visits the boxes a ray crosses, nearer subtrees first. `direction` need not be unit length; distances
    // are in multiples of it. f(id, max_distance&) may shorten max_distance to skip what lies beyond.
    template <class F>
    void raycast(Vector3 origin, Vector3 direction, float max_distance, F&& f) const {
        if (nodes_.empty()) return;
        const Vector3 inv = inverse(direction);
        struct Entry {
            uint32_t node;
            float enter;
        };
        Entry stack[kStack];
        int sp = 0;
        float t = 0;
        if (!ray_aabb(nodes_[0].box, origin, inv, max_distance, t)) return;
        stack[sp++] = {0, t};
        while (sp > 0) {
            const Entry e = stack[--sp];
            if (e.enter > max_distance) continue;
            const Node& node = nodes_[e.node];
            if (node.count > 0) {
                for (uint32_t k = node.first; k < node.first + node.count; ++k)
                    if (ray_aabb(boxes_[k], origin, inv, max_distance, t)) f(ids_[k], max_distance);
                continue;
            }
            float ta = 0, tb = 0;
            const bool ha = ray_aabb(nodes_[node.first].box, origin, inv, max_distance, ta);
            const bool hb = ray_aabb(nodes_[node.first + 1].box, origin, inv, max_distance, tb);
            if (sp + 2 > kStack) continue;
            // Push the farther child first so the nearer one is taken next.
            if (ha && hb) {
                if (ta <= tb) {
                    stack[sp++] = {node.first + 1, tb};
                    stack[sp++] = {node.first, ta};
                } else {
                    stack[sp++] = {node.first, ta};
                    stack[sp++] = {node.first + 1, tb};
                }
            } else if (ha) {
                stack[sp++] = {node.first, ta};
            } else if (hb) {
                stack[sp++] = {node.first + 1, tb};
            }
        }
    }

    // 1/d per component, infinite where d is zero.
    static Vector3 inverse(Vector3 d) {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        return {d.x != 0 ? 1.0f / d.x : kInf, d.y != 0 ? 1.0f / d.y : kInf, d.z != 0 ? 1.0f / d.z : kInf};
    }

  private:
    static constexpr int kStack = 64;  // median splits keep the depth near log2(count / 4)
    struct Node {
        Aabb box;
        uint32_t first = 0;  // leaf: first entry; inner: index of the left child (the right one follows)
        uint32_t count = 0;  // entries in a leaf; 0 for an inner node
    };
    void build_range(uint32_t node, uint32_t begin, uint32_t end);

    std::vector<Node> nodes_;
    std::vector<Aabb> boxes_;      // in leaf order
    std::vector<uint32_t> ids_;    // in leaf order
    std::vector<uint32_t> order_;  // build scratch: input indices
    std::vector<Aabb> input_;      // build scratch: the caller's boxes
};

}  // namespace engine::geom
