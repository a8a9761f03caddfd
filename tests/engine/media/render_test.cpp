/*
 * Tests how a camera maps world points to pixels and back, which camera counts as the main one,
 * and how meshes, renderers, materials and particle systems guard their state. The camera tests
 * build their objects through a shared fixture and compare projections with positions worked out
 * by hand from a 60 degree view. The main camera tests change one thing at a time and ask again
 * after it, so the order of their steps matters. The mesh tests need no engine fixture and start
 * from a small quad without triangles.
 */
#include "engine/media/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/app.h"
#include "support/engine_fixture.h"

using engine::Camera;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Tangent of half the 60 degree view: at depth d the top edge of the view lies d * kTan30 above
// the axis, about 5.77 at depth 10.
const float kTan30 = static_cast<float>(std::tan(30.0 * 3.14159265358979323846 / 180.0));

void expect_near(Vector3 got, Vector3 want, float tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// A camera with a 60 degree vertical view on the default 1920 x 1080 screen.
class RenderTest : public testing_support::EngineTest {
  protected:
    // The object is left untagged, so Camera::main_camera() passes over it until a test sets the
    // tag.
    Camera& make_camera(Vector3 position = {}, Quaternion rotation = Quaternion::identity()) {
        engine::SceneObject& o = engine::create_object("Camera");
        o.transform().set_position(position);
        o.transform().set_rotation(rotation);
        return o.add_component<Camera>();
    }
};

// Screen x and y are pixels counted from the bottom left, and z is the depth along the view
// direction, not the distance to the point.
TEST_F(RenderTest, ProjectsPointsInFrontOntoTheScreen) {
    Camera& cam = make_camera();
    const float aspect = 1920.0f / 1080.0f;
    const float d = 10;
    struct Case {
        const char* what;
        Vector3 world;
        Vector3 screen;
    };
    // The half width of the view at depth d is d * kTan30 * aspect and maps to 960 pixels. Half of
    // it gives 960 + 480 = 1440, and three times it gives 960 + 2880 = 3840: points outside the
    // view are not clamped to the screen.
    const std::vector<Case> cases = {
        {"centre", {0, 0, d}, {960, 540, d}},
        {"far centre", {0, 0, 900}, {960, 540, 900}},
        {"top edge", {0, d * kTan30, d}, {960, 1080, d}},
        {"bottom edge", {0, -d * kTan30, d}, {960, 0, d}},
        {"right edge", {d * kTan30 * aspect, 0, d}, {1920, 540, d}},
        {"bottom-left corner", {-d * kTan30 * aspect, -d * kTan30, d}, {0, 0, d}},
        {"half way to the top right", {d * kTan30 * aspect / 2, d * kTan30 / 2, d}, {1440, 810, d}},
        {"beyond the right edge", {3 * d * kTan30 * aspect, 0, d}, {3840, 540, d}},
    };
    for (const Case& c : cases) expect_near(cam.world_to_screen(c.world), c.screen, 0.05f, c.what);
}

TEST_F(RenderTest, FollowsTheCameraPoseAndTheScreenSize) {
    // Turned 90 degrees to the right: looking along +x from (5, 2, 0).
    Camera& cam = make_camera({5, 2, 0}, Quaternion::euler(0, 90, 0));
    expect_near(cam.world_to_screen({15, 2, 0}), {960, 540, 10}, 0.05f, "straight ahead");
    // Its right is world -z, so a point towards -z lands right of centre.
    EXPECT_GT(cam.world_to_screen({15, 2, -1}).x, 960.0f);

    // The camera already exists when the screen changes, so the projection has to use the current
    // size rather than one taken at creation.
    ASSERT_TRUE(engine::application().set_screen_size(800, 600));
    expect_near(cam.world_to_screen({15, 2, 0}), {400, 300, 10}, 0.05f, "centre of a smaller screen");
    expect_near(cam.world_to_screen({15, 2 + 10 * kTan30, 0}), {400, 600, 10}, 0.05f,
                "top of a smaller screen");

    // At aspect 1 the view is as wide as it is high, so an offset of 10 * kTan30 fills the half
    // width: 400 + 400 = 800. With the screen's 4:3 aspect the same point would land at 700.
    cam.aspect = 1;  // its own aspect instead of the screen's
    expect_near(cam.world_to_screen({15, 2, -10 * kTan30}), {800, 300, 10}, 0.05f, "right edge at aspect 1");
}

// A point behind the camera and its reflection through the eye share one pixel and differ only in
// the sign of the depth.
TEST_F(RenderTest, PointsBehindAreMirroredThroughTheCamera) {
    const Vector3 eye{1, 2, 3};
    Camera& cam = make_camera(eye, Quaternion::euler(10, 30, 0));
    const Vector3 forward = cam.transform().forward();
    // Offsets are in camera space, with negative z behind. The last is only 0.01 behind the camera
    // plane, where dividing by the depth magnifies errors most.
    const std::vector<Vector3> offsets = {
        {0, 0, -5}, {-4, 1, -6}, {3, -2, -1}, {7, 7, -20}, {0.5f, 0, -0.01f}};
    for (Vector3 offset : offsets) {
        const Vector3 behind = eye + Quaternion::euler(10, 30, 0) * offset;
        // Reflection through the eye: an offset of (-4, 1, -6) becomes (4, -1, 6), which is in
        // front.
        const Vector3 mirrored = eye - (behind - eye);
        const Vector3 back = cam.world_to_screen(behind);
        const Vector3 front = cam.world_to_screen(mirrored);
        // Makes sure the row really lies behind the camera, as the sign checks below would
        // otherwise prove nothing.
        ASSERT_LT(Vector3::dot(behind - eye, forward), 0.0f);
        EXPECT_LT(back.z, 0.0f);
        EXPECT_NEAR(back.z, -front.z, 1e-3f);
        EXPECT_NEAR(back.x, front.x, 0.05f);
        EXPECT_NEAR(back.y, front.y, 0.05f);
    }
}

// Dividing by a negative depth flips both screen axes: an offset of minus one half width at depth
// -10 comes out as plus one half width, 960 + 960 = 1920.
TEST_F(RenderTest, BehindTheCameraLandsReflectedAboutTheCentre) {
    Camera& cam = make_camera();
    const float aspect = 1920.0f / 1080.0f;
    // Behind and to the left at the edge of the mirrored view: reads on the right edge.
    expect_near(cam.world_to_screen({-10 * kTan30 * aspect, 0, -10}), {1920, 540, -10}, 0.05f, "behind left");
    // Behind and above reads below the centre, so a marker clamped to the edges points the right way.
    expect_near(cam.world_to_screen({0, 10 * kTan30, -10}), {960, 0, -10}, 0.05f, "behind above");
    expect_near(cam.world_to_screen({0, 0, -10}), {960, 540, -10}, 0.05f, "straight behind");
}

TEST_F(RenderTest, DegenerateInputsStayFinite) {
    Camera& cam = make_camera();
    struct Case {
        const char* what;
        Vector3 world;
    };
    // These rows aim at division by zero, at quotients too large for a float (1e30 / 1e-30), at
    // NaN and infinity, and at values near the float limit, where even a sum can overflow.
    const std::vector<Case> cases = {
        {"on the camera", {0, 0, 0}},
        {"on the camera plane, left", {-3, 0, 0}},
        {"on the camera plane, up", {0, 2, 0}},
        {"just in front of the plane", {1e30f, 0, 1e-30f}},
        {"just behind the plane", {1e30f, 1e30f, -1e-30f}},
        {"NaN", {kNaN, 0, 5}},
        {"all NaN", {kNaN, kNaN, kNaN}},
        {"infinite", {kInf, 0, 5}},
        {"infinite depth", {0, 0, -kInf}},
        {"huge", {3e38f, -3e38f, 3e38f}},
    };
    for (const Case& c : cases) EXPECT_TRUE(finite(cam.world_to_screen(c.world))) << c.what;

    // With no offset and no depth there is no direction to push the point in, so it falls back to
    // the centre with depth 0. NaN input gets the same answer.
    expect_near(cam.world_to_screen({0, 0, 0}), {960, 540, 0}, 0.01f, "on the camera: centre");
    expect_near(cam.world_to_screen({kNaN, 0, 5}), {960, 540, 0}, 0.01f, "NaN: centre");
    // On the plane the point runs off the screen on its own side, so clamping puts it on the left edge.
    const Vector3 left = cam.world_to_screen({-3, 0, 0});
    EXPECT_EQ(left.z, 0.0f);
    // Only the side and a large magnitude are checked, since the exact value at zero depth has no
    // geometric meaning. The vertical position stays at 540 because the point has no vertical
    // offset.
    EXPECT_LT(left.x, -1e6f);
    EXPECT_NEAR(left.y, 540.0f, 0.01f);
    EXPECT_GT(cam.world_to_screen({0, 2, 0}).y, 1e6f);

    // A broken camera never poisons the result either.
    for (float fov : {0.0f, -30.0f, 180.0f, kNaN, kInf}) {
        // At 0 degrees the tangent of the half angle is 0 and would become a divisor; at 180 the
        // half angle is 90 degrees, where the tangent has no finite value.
        cam.field_of_view = fov;
        EXPECT_TRUE(finite(cam.world_to_screen({1, 1, 5}))) << "fov " << fov;
    }
    // Puts a valid view angle back so that the next check depends on the NaN aspect alone.
    cam.field_of_view = 60;
    cam.aspect = kNaN;
    EXPECT_TRUE(finite(cam.world_to_screen({1, 1, 5})));
    // The depth is expected to be 0 although z differs by 5: a NaN position replaces the whole
    // result, not just the x that it spoils.
    cam.transform().set_position({kNaN, 0, 0});
    expect_near(cam.world_to_screen({0, 0, 5}), {960, 540, 0}, 0.01f, "NaN camera: centre");
}

// Projects a point, sends a ray back through the resulting pixel and expects the ray to hit the
// point again.
TEST_F(RenderTest, ScreenRaysPassThroughTheProjectedPoint) {
    Camera& cam = make_camera({2, 1, -4}, Quaternion::euler(-15, 40, 0));
    for (Vector3 p : std::vector<Vector3>{{2, 1, 10}, {8, 3, 6}, {-1, -2, 3}}) {
        const Vector3 s = cam.world_to_screen(p);
        // A point behind the camera would give the pixel of its mirror image, and the ray would
        // then lead away from it.
        ASSERT_GT(s.z, 0.0f);
        const engine::ScreenRay ray = cam.screen_to_world_ray({s.x, s.y});
        // Measured from the ray's own origin, so the check holds wherever along the line the ray
        // starts.
        const Vector3 to_point = (p - ray.origin).normalized();
        // For two unit vectors a dot product of 1 means the same direction; the next check
        // confirms that the ray's direction has unit length.
        EXPECT_NEAR(Vector3::dot(to_point, ray.direction), 1.0f, 1e-4f) << p;
        EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
    }
    // One NaN coordinate is enough to get the ray through the screen centre, even though the other
    // is a valid 0.
    const engine::ScreenRay centre = cam.screen_to_world_ray({kNaN, 0});
    EXPECT_NEAR(Vector3::dot(centre.direction, cam.transform().forward()), 1.0f, 1e-5f);
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledOneOnAnActiveTaggedObject) {
    // The defaults describe a usable camera, so a row spells out only what differs: {"MainCamera",
    // true, false} is an active object with a disabled camera.
    struct CameraSetup {  // one camera of a case: its tag and what is switched off
        const char* tag;
        bool object_active = true;
        bool camera_enabled = true;
        bool parent_inactive = false;
    };
    struct Case {
        const char* what;
        std::vector<CameraSetup> cameras;
        int expected;  // index into cameras, -1 for none
    };
    const std::vector<Case> cases = {
        {"no camera", {}, -1},
        {"untagged only", {{"Untagged"}, {"Player"}}, -1},
        {"tagged", {{"Untagged"}, {"MainCamera"}}, 1},
        {"first of two", {{"MainCamera"}, {"MainCamera"}}, 0},
        {"disabled skipped", {{"MainCamera", true, false}, {"MainCamera"}}, 1},
        {"inactive object skipped", {{"MainCamera", false}, {"MainCamera"}}, 1},
        {"inactive parent skipped", {{"MainCamera", true, true, true}, {"MainCamera"}}, 1},
        {"all unusable", {{"MainCamera", false}, {"MainCamera", true, false}}, -1},
    };
    for (const Case& c : cases) {
        // The builder captures the case by reference, so its scene has to be opened within the
        // same pass of the loop.
        engine::Engine::current().register_scene(c.what, [&] {
            for (std::size_t i = 0; i < c.cameras.size(); ++i) {
                const CameraSetup& s = c.cameras[i];
                // The index goes into the name, which lets the check below identify the camera
                // found.
                engine::SceneObject& o = engine::create_object("cam" + std::to_string(i));
                o.set_tag(s.tag);
                o.add_component<Camera>().set_enabled(s.camera_enabled);
                if (!s.object_active) o.set_active(false);
                if (s.parent_inactive) {
                    engine::SceneObject& parent = engine::create_object("parent" + std::to_string(i));
                    // The camera's own object stays switched on here; only the parent is off, so
                    // the lookup has to take the whole chain of parents into account.
                    o.transform().set_parent(&parent.transform());
                    parent.set_active(false);
                }
            }
        });
        // Opening the scene must also drop the cameras of the case before, or "all unusable" would
        // still find one.
        ASSERT_TRUE(engine::Engine::current().open_scene(c.what));
        Camera* got = Camera::main_camera();
        if (c.expected < 0) {
            EXPECT_EQ(got, nullptr) << c.what;
        } else {
            ASSERT_NE(got, nullptr) << c.what;
            EXPECT_EQ(got->object().name(), "cam" + std::to_string(c.expected)) << c.what;
        }
    }
}

// Here a is created before b, and that order decides between two tagged cameras, not the order in
// which they were tagged.
TEST_F(RenderTest, MainCameraFollowsTagAndEnabledChanges) {
    Camera& a = make_camera();
    Camera& b = make_camera();
    EXPECT_EQ(Camera::main_camera(), nullptr);
    b.object().set_tag("MainCamera");
    EXPECT_EQ(Camera::main_camera(), &b);
    a.object().set_tag("MainCamera");
    EXPECT_EQ(Camera::main_camera(), &a);
    a.set_enabled(false);
    EXPECT_EQ(Camera::main_camera(), &b);
    // With a still disabled, no candidate is left once b is gone, and the lookup must notice this
    // right after the call.
    engine::destroy(b.object());
    EXPECT_EQ(Camera::main_camera(), nullptr);
}

TEST_F(RenderTest, MainCameraFollowsHierarchyOrderAndComponentChanges) {
    // Asked after every step: an answer kept past a change that matters shows here.
    Camera& a = make_camera();
    a.object().set_tag("MainCamera");
    engine::SceneObject& rig = engine::create_object("Rig");
    a.transform().set_parent(&rig.transform());
    EXPECT_EQ(Camera::main_camera(), &a);
    // Nothing on the camera or its own object changes here, only an ancestor's state.
    rig.set_active(false);
    EXPECT_EQ(Camera::main_camera(), nullptr);
    rig.set_active(true);
    EXPECT_EQ(Camera::main_camera(), &a);

    Camera& b = make_camera();
    engine::SceneObject& kept = b.object();
    kept.set_tag("MainCamera");
    EXPECT_EQ(Camera::main_camera(), &a);  // creation order
    engine::keep_across_loads(kept);
    EXPECT_EQ(Camera::main_camera(), &b);  // the persistent scene comes first
    // The object kept stays alive with its tag and its place in the persistent scene, and is used
    // again below.
    engine::destroy(b);                    // the component alone
    EXPECT_EQ(Camera::main_camera(), &a);

    a.set_enabled(false);
    EXPECT_EQ(Camera::main_camera(), nullptr);
    // A second camera on the object whose first one is disabled: the search goes by component and
    // does not give up on the object after the first.
    Camera& c = a.object().add_component<Camera>();
    EXPECT_EQ(Camera::main_camera(), &c);
    // Switched off before the camera is added. This object comes first in the search, so an active
    // camera on it would win over c.
    kept.set_active(false);
    kept.add_component<Camera>();  // on an inactive object: not a candidate
    EXPECT_EQ(Camera::main_camera(), &c);
}

// --- Meshes ------------------------------------------------------------------------------------------------

engine::Mesh quad() {
    // A unit square in the z = 0 plane, wound to face -z (towards a camera looking along +z).
    engine::Mesh m;
    m.name = "quad";
    // Corners run bottom left, top left, top right, bottom right. No triangles are set here; the
    // tests add 0 1 2 and 0 2 3 themselves.
    m.vertices = engine::Array<Vector3>({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    return m;
}

TEST(Mesh, TrianglesAreCheckedWhenSet) {
    // Starts from an empty log, so the error count below covers only the refused calls.
    engine::console::clear();
    engine::Mesh m = quad();
    struct Case {
        const char* what;
        std::vector<int> indices;
        int sub_mesh;
    };
    // The quad has vertices 0 to 3, which makes 4 the first index out of range.
    const std::vector<Case> refused = {
        {"not whole triangles", {0, 1, 2, 0}, 0}, {"index past the vertices", {0, 1, 4}, 0},
        {"negative index", {0, -1, 2}, 0},        {"negative sub-mesh", {0, 1, 2}, -1},
        {"absurd sub-mesh", {0, 1, 2}, 5000},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(m.set_triangles(c.indices, c.sub_mesh)) << c.what;
        // A refused call must not leave an empty sub-mesh behind.
        EXPECT_EQ(m.sub_mesh_count(), 0) << c.what;
    }
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), refused.size());

    ASSERT_TRUE(m.set_triangles({0, 1, 2, 0, 2, 3}, 0));
    // Setting sub-mesh 2 directly extends the list to three entries, and the total is 2 + 0 + 1 =
    // 3 triangles.
    ASSERT_TRUE(m.set_triangles({2, 1, 0}, 2));  // sub-mesh 1 appears empty
    EXPECT_EQ(m.sub_mesh_count(), 3);
    EXPECT_EQ(m.triangles(1).size(), 0);
    EXPECT_EQ(m.triangle_count(), 3);
    EXPECT_EQ(m.all_triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3, 2, 1, 0}));
    EXPECT_THROW(m.triangles(3), engine::MissingReference);
    EXPECT_THROW(m.triangles(-1), engine::MissingReference);
    // Sub-mesh 0 holds six indices, 0 to 5, so 6 is one past the end.
    EXPECT_THROW(m.triangles(0)[6], engine::MissingReference);
    EXPECT_THROW(m.normals[0], engine::MissingReference);  // none yet: a checked miss, not a stray read
    engine::console::clear();
}

TEST(Mesh, BoundsAndNormals) {
    engine::Mesh m = quad();
    m.vertices.push_back({5, 5, 5});  // used by no triangle
    ASSERT_TRUE(m.set_triangles({0, 1, 2, 0, 2, 3}));
    // The box spans all vertices, used or not: from 0 to 5 on each axis gives centre 2.5 and size
    // 5.
    EXPECT_EQ(m.bounds(), (engine::Bounds{{2.5f, 2.5f, 2.5f}, {5, 5, 5}}));

    m.vertices[4] = {kNaN, 0, 0};  // a broken vertex is left out of the box
    // The vertex was edited in place with no set_triangles call after it, so the box is recomputed
    // explicitly.
    m.recalculate_bounds();
    EXPECT_EQ(m.bounds(), (engine::Bounds{{0.5f, 0.5f, 0}, {1, 1, 0}}));
    EXPECT_TRUE(m.bounds().contains({0.5f, 0.25f, 0}));
    EXPECT_FALSE(m.bounds().contains({0.5f, 1.25f, 0}));

    // The edges from vertex 0 to 1 and to 2 are (0, 1, 0) and (1, 1, 0), whose cross product is
    // (0, 0, -1). The NaN vertex belongs to no triangle and must not spoil the others.
    m.recalculate_normals();
    ASSERT_EQ(m.normals.size(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.normals[i], (Vector3{0, 0, -1})) << i;
    EXPECT_EQ(m.normals[4], Vector3::up());  // unused vertex

    // Shrinking the vertices under the triangles must not read past them.
    m.vertices.resize(2);
    m.recalculate_normals();
    EXPECT_EQ(m.normals.size(), 2);
    // Clearing removes the geometry and resets the bounds but keeps the name.
    m.clear();
    EXPECT_EQ(m.sub_mesh_count(), 0);
    EXPECT_EQ(m.bounds(), engine::Bounds{});
    EXPECT_EQ(m.name, "quad");
}

// --- Renderers, materials, particles -----------------------------------------------------------------------

TEST_F(RenderTest, RenderersMaterialsAndFiltersCheckWhatTheyHold) {
    engine::SceneObject& o = engine::create_object("Box");
    auto& filter = o.add_component<engine::MeshFilter>();
    // A filter without a mesh throws instead of handing out a null reference.
    EXPECT_THROW(filter.checked_mesh(), engine::MissingReference);
    filter.mesh = std::make_shared<engine::Mesh>(quad());
    EXPECT_EQ(filter.checked_mesh().name, "quad");

    auto& renderer = o.add_component<engine::MeshRenderer>();
    EXPECT_THROW(renderer.material(), engine::MissingReference);
    auto shared = std::make_shared<engine::Material>("Water");
    renderer.materials.push_back(shared);
    // The list has one entry, so index 1 is a checked miss like the empty list above.
    EXPECT_THROW(renderer.materials[1], engine::MissingReference);

    // Read back through shared below, which shows that material() gives access to the first
    // material itself and not to a copy of it.
    renderer.material().set_main_texture_offset({0.25f, 3});
    // The offset is refused as a whole: the valid y of 1 is not stored either.
    renderer.material().set_main_texture_offset({kNaN, 1});  // refused: a scroll never turns NaN
    EXPECT_EQ(shared->main_texture_offset(), (Vector2{0.25f, 3}));

    // Both kinds answer as "the renderer" of their object.
    engine::SceneObject& skinned = engine::create_object("Skinned");
    skinned.add_component<engine::SkinnedMeshRenderer>();
    // Looked up by the base type, although the component was added as the derived one.
    EXPECT_NE(skinned.get_component<engine::Renderer>(), nullptr);
    EXPECT_TRUE(renderer.visible());
    renderer.set_enabled(false);
    EXPECT_FALSE(renderer.visible());
}

TEST_F(RenderTest, ParticlesPlayWhileSwitchedOn) {
    engine::SceneObject& o = engine::create_object("Coins");
    auto& ps = o.add_component<engine::ParticleSystem>();
    // Added to an active object, the system starts at once without a call to play().
    EXPECT_TRUE(ps.is_playing());
    o.set_active(false);
    EXPECT_FALSE(ps.is_playing());
    ps.play();  // ignored while off
    EXPECT_FALSE(ps.is_playing());
    o.set_active(true);
    EXPECT_TRUE(ps.is_playing());
    // One start when it was added and one when the object came back on; the ignored play() does
    // not count.
    EXPECT_EQ(ps.times_played(), 2);
    ps.stop();
    EXPECT_FALSE(ps.is_playing());

    engine::SceneObject& quiet = engine::create_object("Quiet");
    // Switched off before the component is added, because on an active object it would start
    // playing before play_on_wake could be cleared.
    quiet.set_active(false);
    auto& manual = quiet.add_component<engine::ParticleSystem>();
    manual.play_on_wake = false;
    quiet.set_active(true);
    EXPECT_FALSE(manual.is_playing());
    // Clearing play_on_wake stops only the automatic start; an explicit call still works.
    manual.play();
    EXPECT_TRUE(manual.is_playing());
}

}  // namespace
