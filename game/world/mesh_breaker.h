// Bursts its object's mesh into falling one-triangle pieces as soon as the object starts.
//
// SplitMesh(true) runs when the component starts: one frame later (at once for an object with both a mesh
// filter and a skinned renderer) the object's collider goes off and every triangle of every sub-mesh
// becomes its own object "Triangle <n>" (n counting from 0 in each sub-mesh) on the layer "Particle", at
// the source's pose, with a two-sided one-triangle mesh, the sub-mesh's material, a box collider and a
// rigid body thrown by an explosion (strength 300..499 at a point up to half a unit off the source, radius
// 5). Each piece is destroyed 5..10 s later. The source's renderer goes off in the same frame and the
// source object is destroyed 1 s after. Pieces also take the source's scale, so a scaled object bursts at
// its drawn size.
//
// A mesh that cannot be broken (an index outside its vertices, normals or texture coordinates, or a
// sub-mesh with triangles but no material) is checked before the first piece: it stays whole, its
// collider on and its renderer showing, with one error line.
//
// Owns nothing: the pieces belong to the scene; each holds its own mesh and shares the source's materials.
// Made for low-polygon meshes: every triangle is one object with four components, all made in one frame.
#pragma once

#include "engine/core/object.h"
#include "engine/core/sequence.h"

class MeshBreaker : public engine::Component {
    ENGINE_METHODS(MeshBreaker, engine::Component)
  public:
    // Starts SplitMesh(true).
    void on_start() override;
    // The burst (see the header note); `destroy`: the source object is destroyed 1 s after it.
    engine::Sequence SplitMesh(bool destroy);
};
