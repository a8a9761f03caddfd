/*
 * Checks how MeshBreaker turns a rendered mesh into one loose object per triangle. breakable()
 * builds a crate that stays inactive until the test switches it on; the first frame after that
 * only starts the breaker and the second one bursts the mesh. At the burst the source's renderer
 * and collider go off, and the source itself is destroyed 1 s later, while the pieces live on for
 * 5 to 10 s. A mesh with missing data must stay whole and report a single error. Pieces are found
 * by their name prefix.
 */
#include "game/world/mesh_breaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/math/math.h"
#include "engine/media/primitive_meshes.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "support/engine_fixture.h"

using engine::Material;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {

// An eighth of a second is exact in binary, so eight frames add up to exactly 1 s and the lifetime
// checks can fall on a precise frame.
constexpr double kFrame = 0.125;

class MeshBreakerTest : public testing_support::EngineTest {
  protected:
    // An object showing `mesh` with `materials`, a box collider and (switched on later) a breaker.
    SceneObject& breakable(std::shared_ptr<engine::Mesh> mesh,
                           std::vector<std::shared_ptr<Material>> materials) {
        SceneObject& o = engine::create_object("Crate");
        o.transform().set_position({3, 1, -2});
        o.transform().set_euler_angles({0, 30, 0});
        // The object stays inactive while it is built, so the breaker does not start before the
        // mesh, materials and collider are in place. Tests count frames from their own
        // set_active(true).
        o.set_active(false);
        o.add_component<engine::MeshFilter>().mesh = std::move(mesh);
        auto& r = o.add_component<engine::MeshRenderer>();
        for (auto& m : materials) r.materials.push_back(m);
        o.add_component<engine::BoxCollider>();
        o.add_component<MeshBreaker>();
        return o;
    }
    // Matches names that begin with "Triangle ", in the order the engine visits its objects; the
    // name checks rely on that being the order of creation. The pointers do not own anything and
    // dangle once a piece is destroyed, so a test that steps past a piece's lifetime must keep
    // Refs instead.
    static std::vector<SceneObject*> pieces() {
        std::vector<SceneObject*> out;
        engine::Engine::current().for_each_object([&](SceneObject& o) {
            if (o.name().rfind("Triangle ", 0) == 0) out.push_back(&o);
        });
        return out;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (SceneObject* p : pieces()) out.push_back(p->name());
        return out;
    }
    // The names expected from one sub-mesh: numbered(0, 4) gives "Triangle 0" to "Triangle 3".
    static std::vector<std::string> numbered(int from, int count) {
        std::vector<std::string> out;
        for (int i = from; i < from + count; ++i) out.push_back("Triangle " + std::to_string(i));
        return out;
    }
    void frame() { engine_.step(kFrame); }
    void seconds(double s) { engine_.run_seconds(s, kFrame); }

    std::shared_ptr<Material> wood_ = std::make_shared<Material>("wood");
    std::shared_ptr<Material> frame_ = std::make_shared<Material>("frame");
};

TEST_F(MeshBreakerTest, ACubeBurstsIntoTwelveTrianglesOneFrameAfterItStarts) {
    SceneObject& crate = breakable(engine::make_box_mesh(), {wood_});
    const Ref<SceneObject> source = crate.ref();
    crate.set_active(true);
    frame();
    EXPECT_TRUE(pieces().empty());
    EXPECT_TRUE(crate.get_component<engine::Renderer>()->enabled());

    frame();  // the burst frame
    EXPECT_EQ(names(), numbered(0, 12));
    EXPECT_FALSE(crate.get_component<engine::Renderer>()->enabled());
    EXPECT_FALSE(crate.get_component<engine::Collider>()->enabled());
    const engine::Mesh& whole = *crate.get_component<engine::MeshFilter>()->mesh;
    const std::vector<int>& t = whole.triangles(0).items();
    const std::vector<SceneObject*> made = pieces();
    for (std::size_t n = 0; n < made.size(); ++n) {
        SceneObject& p = *made[n];
        SCOPED_TRACE(p.name());
        EXPECT_EQ(p.layer(), engine::layer_by_name("Particle"));
        EXPECT_EQ(p.transform().position(), crate.transform().position());
        EXPECT_LT(engine::Quaternion::angle(p.transform().rotation(), crate.transform().rotation()), 0.01f);
        const engine::Mesh& m = *p.get_component<engine::MeshFilter>()->mesh;
        // Each piece carries its one triangle in both windings, so it shows from either side as it
        // tumbles.
        EXPECT_EQ(m.triangles(0).items(), (std::vector<int>{0, 1, 2, 2, 1, 0}));
        for (int k = 0; k < 3; ++k) {
            // Piece n was cut from index entries 3n to 3n + 2 of the source. For n = 2 and k = 1
            // this reads t[7], and that source vertex must have become vertex 1 of the piece, with
            // its normal and texture coordinate.
            const int source_index = t[n * 3 + static_cast<std::size_t>(k)];
            EXPECT_EQ(m.vertices[k], whole.vertices[source_index]);
            EXPECT_EQ(m.normals[k], whole.normals[source_index]);
            EXPECT_EQ(m.uv[k], whole.uv[source_index]);
        }
        EXPECT_EQ(p.get_component<engine::MeshRenderer>()->materials[0], wood_);
        ASSERT_NE(p.get_component<engine::BoxCollider>(), nullptr);
        ASSERT_NE(p.get_component<engine::Rigidbody>(), nullptr);
    }

    // Seven frames after the burst the source must still exist; the eighth reaches 1 s and removes
    // it.
    seconds(0.875);
    EXPECT_TRUE(source.alive());
    seconds(kFrame);  // 1 s after the burst
    EXPECT_FALSE(source.alive());
    EXPECT_EQ(pieces().size(), 12u);  // the pieces outlive their source
    EXPECT_TRUE(errors().empty());
}

TEST_F(MeshBreakerTest, PiecesAreThrownApartFallAndAreGoneAfterFiveToTenSeconds) {
    breakable(engine::make_box_mesh(), {wood_}).set_active(true);
    frame();
    frame();
    std::vector<Ref<SceneObject>> made;
    // Refs can still be asked whether their object is alive after it has been destroyed, which the
    // raw pointers from pieces() cannot.
    for (SceneObject* p : pieces()) made.push_back(p->ref());
    ASSERT_EQ(made.size(), 12u);
    frame();
    for (auto& p : made) EXPECT_GT(p->get_component<engine::Rigidbody>()->velocity().magnitude(), 1.0f);

    // One frame has passed since the burst, so 38 more bring the time to 0.125 + 4.75 = 4.875 s,
    // the value gone_by starts from.
    seconds(4.75);  // just under 5 s after the burst
    for (auto& p : made) EXPECT_TRUE(p.alive());
    double gone_by = 4.875;
    // The limit of 12 s ends the loop if a piece never goes away, so the test fails below instead
    // of hanging.
    while (!pieces().empty() && gone_by < 12) {
        frame();
        gone_by += kFrame;
    }
    EXPECT_TRUE(pieces().empty());
    // The extra frame allows for a lifetime that runs out between two steps.
    EXPECT_LE(gone_by, 10.0 + kFrame);
}

TEST_F(MeshBreakerTest, TwoSubMeshesRestartTheNamesWithTheirOwnMaterials) {
    // A 1 x 1 slab: 4 panel triangles, then 8 edge triangles.
    breakable(engine::make_door_slab_mesh({1, 2, 0.1f}, 1, 1), {wood_, frame_}).set_active(true);
    frame();
    frame();
    // Numbering starts again at 0 for the second sub-mesh, so "Triangle 0" to "Triangle 3" each
    // appear twice and a name alone does not identify a piece.
    std::vector<std::string> expected = numbered(0, 4);
    for (const std::string& n : numbered(0, 8)) expected.push_back(n);
    EXPECT_EQ(names(), expected);
    const std::vector<SceneObject*> made = pieces();
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->get_component<engine::MeshRenderer>()->materials[0], i < 4 ? wood_ : frame_);
}

TEST_F(MeshBreakerTest, AMeshThatCannotBeBrokenStaysWholeWithOneErrorLine) {
    struct Case {
        const char* what;
        bool drop_normals;
        bool drop_uv;
        int materials;
    };
    const Case cases[] = {
        {"no normals", true, false, 2},
        {"no texture coordinates", false, true, 2},
        {"fewer materials than sub-meshes", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::console::clear();
        auto mesh = engine::make_door_slab_mesh({1, 2, 0.1f}, 1, 1);
        if (c.drop_normals) mesh->normals.clear();
        // Because the first triangles could still be cut, finding no pieces at all shows that the
        // data is checked before the first piece is made.
        if (c.drop_uv) mesh->uv.resize(5);  // the first triangles still have theirs
        std::vector<std::shared_ptr<Material>> materials{wood_, frame_};
        materials.resize(static_cast<std::size_t>(c.materials));
        SceneObject& door = breakable(mesh, materials);
        const Ref<SceneObject> source = door.ref();
        door.set_active(true);
        // Sixteen frames go well past the burst and the 1 s removal of the source. A single error
        // after all of them means the breaker does not try again each frame.
        seconds(2.0);
        EXPECT_TRUE(pieces().empty());
        EXPECT_EQ(errors().size(), 1u);
        ASSERT_TRUE(source.alive());
        EXPECT_TRUE(door.get_component<engine::Renderer>()->enabled());
        EXPECT_TRUE(door.get_component<engine::Collider>()->enabled());
        // The door has to be gone before the next case, and the frame after the call lets the
        // removal take place.
        engine::destroy(door);
        frame();
    }
}

}  // namespace
