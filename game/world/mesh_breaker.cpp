/*
 * Replaces one mesh object with a loose rigid body per triangle. on_start launches a single
 * sequence that finds the mesh and its materials, has unbreakable_reason vet them, builds the
 * pieces and then hides and removes the source. The check must stay ahead of the first change to
 * the scene, because the build loop indexes the vertex arrays and the material list without tests
 * of its own.
 */
#include "game/world/mesh_breaker.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/math/random.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"

ENGINE_METHOD_TABLE(MeshBreaker) {}

namespace {

using engine::Material;
using engine::Mesh;
using MaterialList = engine::Array<std::shared_ptr<Material>>;

// A piece's box is never thinner than this (m), so a flat triangle still has a body with volume.
constexpr float kThinnestPiece = 0.05f;

// Why the mesh cannot be broken, or "" when every triangle has what its piece needs.
std::string unbreakable_reason(const Mesh& mesh, int material_count) {
    const auto vertices = static_cast<std::size_t>(mesh.vertices.size());
    const auto normals = static_cast<std::size_t>(mesh.normals.size());
    const auto uvs = static_cast<std::size_t>(mesh.uv.size());
    for (int s = 0; s < mesh.sub_mesh_count(); ++s) {
        const std::vector<int>& t = mesh.triangles(s).items();
        // An empty sub-mesh makes no pieces, so it may lack a material without blocking the break.
        if (t.empty()) continue;
        if (s >= material_count)
            return "sub-mesh " + std::to_string(s) + " has no material (" + std::to_string(material_count) +
                   " for " + std::to_string(mesh.sub_mesh_count()) + " sub-meshes)";
        for (int index : t) {
            const auto i = static_cast<std::size_t>(index);
            // The sign is tested on the int because the cast turns -1 into a huge unsigned value;
            // the message prints the index as the mesh holds it.
            if (index < 0 || i >= vertices)
                return "index " + std::to_string(index) + " is outside its " + std::to_string(vertices) +
                       " vertices";
            if (i >= normals)
                return "it has " + std::to_string(normals) + " normals for vertex " + std::to_string(index);
            if (i >= uvs)
                return "it has " + std::to_string(uvs) + " texture coordinates for vertex " +
                       std::to_string(index);
        }
    }
    return {};
}

// Each axis is raised on its own: a flat 2 x 0 x 1 box becomes 2 x 0.05 x 1.
engine::Vector3 at_least_thin(engine::Vector3 size) {
    return {std::max(size.x, kThinnestPiece), std::max(size.y, kThinnestPiece),
            std::max(size.z, kThinnestPiece)};
}

}  // namespace

void MeshBreaker::on_start() {
    start_sequence(SplitMesh(true));
}

engine::Sequence MeshBreaker::SplitMesh(bool destroy) {
    // Unless both components are found, the sequence gives up one frame; the lookups below run
    // after it, so they see components added in the meantime.
    if (!get_component<engine::MeshFilter>() || !get_component<engine::SkinnedMeshRenderer>())
        co_await engine::next_frame();

    auto* filter = get_component<engine::MeshFilter>();
    auto* skinned = get_component<engine::SkinnedMeshRenderer>();
    std::shared_ptr<Mesh> source;
    if (filter)
        source = filter->mesh;
    else if (skinned)
        source = skinned->shared_mesh;
    if (!source) source = std::make_shared<Mesh>();
    // Gives the pointer a target when the object has neither renderer; its size of 0 makes the
    // check refuse a mesh that has triangles.
    static const MaterialList kNoMaterials;
    const MaterialList* materials = &kNoMaterials;
    if (auto* mesh_renderer = get_component<engine::MeshRenderer>())
        materials = &mesh_renderer->materials;
    else if (skinned)
        materials = &skinned->materials;

    // Checked before anything changes: half a burst would leave pieces beside a source that never goes.
    if (const std::string why = unbreakable_reason(*source, materials->size()); !why.empty()) {
        engine::console::error("MeshBreaker: \"" + object().name() + "\" cannot be broken: " + why +
                               "; it stays whole");
        co_return;
    }

    // Off before the pieces appear in the same place, so they do not collide with the source.
    if (auto* collider = get_component<engine::Collider>()) collider->set_enabled(false);

    const engine::Transform& here = transform();
    const engine::Vector3 position = here.position();
    const engine::Quaternion rotation = here.rotation();
    const engine::Vector3 scale = here.lossy_scale();
    const int particle_layer = std::max(engine::layer_by_name("Particle"), 0);
    const std::vector<engine::Vector3>& vertices = source->vertices.items();
    const std::vector<engine::Vector3>& normals = source->normals.items();
    const std::vector<engine::Vector2>& uvs = source->uv.items();
    engine::Random& random = engine::random();

    for (int s = 0; s < source->sub_mesh_count(); ++s) {
        const std::vector<int>& t = source->triangles(s).items();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const std::size_t a = static_cast<std::size_t>(t[i]), b = static_cast<std::size_t>(t[i + 1]),
                              c = static_cast<std::size_t>(t[i + 2]);
            auto piece = std::make_shared<Mesh>();
            piece->name = "Triangle";
            // Corners keep the source's local coordinates, so giving the piece the source's pose
            // and scale puts the triangle where the whole mesh has it. Each piece has three
            // vertices of its own, hence the fresh indices 0 to 2.
            piece->vertices = engine::Array<engine::Vector3>{vertices[a], vertices[b], vertices[c]};
            piece->normals = engine::Array<engine::Vector3>{normals[a], normals[b], normals[c]};
            piece->uv = engine::Array<engine::Vector2>{uvs[a], uvs[b], uvs[c]};
            piece->set_triangles({0, 1, 2, 2, 1, 0});  // seen from both sides

            engine::SceneObject& o = engine::create_object("Triangle " + std::to_string(i / 3));
            o.set_layer(particle_layer);
            o.transform().set_position(position);
            o.transform().set_rotation(rotation);
            o.transform().set_local_scale(scale);
            o.add_component<engine::MeshRenderer>().materials.push_back((*materials)[s]);
            o.add_component<engine::MeshFilter>().mesh = piece;
            // The piece's origin is the source's, not the triangle's middle, so the collider needs
            // the box centre as well as its size.
            const engine::Bounds box = piece->bounds();
            o.add_component<engine::BoxCollider>(at_least_thin(box.size), box.center);

            const float dx = random.range(-0.5f, 0.5f);
            const float dy = random.range(0.0f, 0.5f);
            const float dz = random.range(-0.5f, 0.5f);
            auto& body = o.add_component<engine::Rigidbody>();
            const int strength = random.range(300, 500);
            body.add_explosion_force(static_cast<float>(strength), position + engine::Vector3{dx, dy, dz}, 5);
            engine::destroy(o, 5.0 + static_cast<double>(random.range(0.0f, 5.0f)));
        }
    }

    // No suspension lies between the first piece and this line, so the whole mesh and its pieces
    // are not drawn together.
    if (auto* renderer = get_component<engine::Renderer>()) renderer->set_enabled(false);
    co_await engine::wait_seconds(1);
    // With destroy false the source stays in the scene, its renderer and collider off.
    if (destroy) engine::destroy(object());
}
