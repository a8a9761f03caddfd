// Ready-made meshes for world objects that need real triangles: a box, a door slab and a flat plane.
//
// Each maker returns a new shared Mesh (render.h) centred on its local origin, with one unit normal and one
// texture coordinate per vertex, and its triangles wound clockwise seen from the front, so
// Mesh::recalculate_normals gives back the same normals. Faces do not share vertices: every corner of a
// face has its own normal and texture coordinate, as a mesh that is drawn with sharp edges and broken into
// triangles needs. The caller owns the mesh through the shared pointer; nothing here keeps it. Pure
// functions, any thread; sizes are in local units.
#pragma once

#include <memory>
#include <string>

#include "engine/math/math.h"
#include "engine/media/render.h"

namespace engine {

// A box of `size` (each edge >= 0; negative or non-finite edges read as 0): 6 faces, 24 vertices and 12
// triangles in one sub-mesh. Texture coordinates span 0..1 on every face.
std::shared_ptr<Mesh> make_box_mesh(Vector3 size = Vector3::one(), std::string name = "Box");

// A door slab of `size` (width x, height y, thickness z; invalid edges read as 0): the two broad faces
// (front along -z, back along +z) split into `columns` x `rows` quads, 1..64 each (others are clamped), in
// sub-mesh 0, and the four narrow edges (one quad each) in sub-mesh 1, so a renderer can give the panel and
// its edges their own materials. 4 * columns * rows + 8 triangles; the defaults make 200.
std::shared_ptr<Mesh> make_door_slab_mesh(Vector3 size = {1.0f, 2.1f, 0.08f}, int columns = 4, int rows = 12,
                                          std::string name = "DoorSlab");

// A flat rectangle in the x-z plane facing up (+y), `size` x by z (invalid edges read as 0): 4 vertices, 2
// triangles, texture coordinates 0..1 (u along x, v along z).
std::shared_ptr<Mesh> make_plane_mesh(Vector2 size = Vector2::one(), std::string name = "Plane");

}  // namespace engine
