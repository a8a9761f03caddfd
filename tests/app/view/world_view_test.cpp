/*
 * Builds small scenes in a fresh engine, turns them into draw data, and checks that data against
 * the engine's own cameras or against numbers worked out by hand. The scene tests create their
 * objects, step the engine once, fill the fixture's view and read it back. The minimap test needs
 * no step and takes a matrix straight from a camera component. Camera matrices are judged by where
 * they send sample points, not entry by entry.
 */
#include "app/view/world_view.h"

#include <gtest/gtest.h>

#include "engine/media/render.h"
#include "kits/minimap/minimap.h"
#include "scenes/build_helpers.h"
#include "support/engine_fixture.h"

namespace {

using app::view::Primitive;
using engine::Color;
using engine::Vector3;

class WorldViewTest : public testing_support::EngineTest {
  protected:
    // GoogleTest makes a new fixture for each test, so no items carry over from one test's view to
    // the next.
    app::view::WorldView view;
};

TEST_F(WorldViewTest, TheMainCameraProjectsAsTheEngineDoes) {
    engine::SceneObject& cam = engine::create_object("Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({3, 4, -10});
    cam.transform().set_euler_angles({15, -20, 0});
    auto& camera = cam.add_component<engine::Camera>();
    camera.field_of_view = 50;
    engine_.step(0.02);
    app::view::build_world_view(view, 1920, 1080);
    ASSERT_TRUE(view.has_camera);
    // The view stands on the right so that a world point goes through it first and through the
    // projection second.
    const app::view::Mat4 vp = view.projection * view.view;
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{5, 1, 8}, Vector3{-4, 6, 20}}) {
        const Vector3 ndc = vp.project(p);
        const Vector3 screen = camera.world_to_screen(p);
        // Normalized x runs from -1 to 1 over 1920 pixels, so x = 0.25 lands at 1.25 * 960 = 1200.
        // The engine's own screen must have the size passed to build_world_view for the two to
        // agree.
        EXPECT_NEAR((ndc.x + 1) * 960, screen.x, 0.5f);
        EXPECT_NEAR((ndc.y + 1) * 540, screen.y, 0.5f);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
}

TEST_F(WorldViewTest, ShapesAndMeshesOfActiveObjectsBecomeItems) {
    // Creation order matters here, because the checks below read the opaque list by position.
    scenes::world_object("Box", engine::ShapeKind::Box, {2, 1, 1}, Color::red(), {0, 0, 5});
    scenes::world_object("Capsule", engine::ShapeKind::Capsule, {1, 3, 1}, Color::green(), {0, 0, 5})
        .get_component<engine::Shape>()
        ->glows = true;
    scenes::empty_object("Holder", {0, 0, 0});
    scenes::world_object("Off", engine::ShapeKind::Box, {1, 1, 1}, Color::blue(), {0, 0, 5})
        .set_active(false);
    scenes::world_object("Disabled", engine::ShapeKind::Box, {1, 1, 1}, Color::blue(), {0, 0, 5})
        .get_component<engine::Shape>()
        ->set_enabled(false);
    scenes::world_object("Invisible", engine::ShapeKind::Sphere, {1, 1, 1}, Color::clear(), {0, 0, 5});
    // The near sphere is created before the far one, so a list left in creation order would fail
    // the depth check at the end.
    scenes::world_object("NearGlass", engine::ShapeKind::Sphere, {1, 1, 1}, Color{1, 1, 1, 0.5f}, {0, 0, 2});
    scenes::world_object("FarGlass", engine::ShapeKind::Sphere, {1, 1, 1}, Color{1, 1, 1, 0.5f}, {0, 0, 30});

    engine::SceneObject& m = engine::create_object("Fragment");
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh->set_triangles({0, 1, 2});
    // The second sub-mesh shares the edge between vertices 1 and 2 with the first, and together
    // they cover the unit square.
    mesh->set_triangles({1, 3, 2}, 1);
    m.add_component<engine::MeshFilter>().mesh = mesh;
    m.add_component<engine::MeshRenderer>().materials.push_back(
        std::make_shared<engine::Material>("stone", Color::gray()));
    engine_.step(0.02);

    app::view::build_world_view(view, 1280, 720);
    // The scene has no camera, yet its items must still be collected.
    EXPECT_FALSE(view.has_camera);
    // Box, a capsule's cylinder and two spheres, and the mesh's two sub-meshes in its one material.
    ASSERT_EQ(view.opaque.size(), 6u);
    EXPECT_EQ(view.opaque[0].primitive, Primitive::Box);
    EXPECT_FLOAT_EQ(view.opaque[0].model.at(0, 0), 2);  // the shape's size scales the unit box
    EXPECT_EQ(view.opaque[1].primitive, Primitive::Cylinder);
    EXPECT_FLOAT_EQ(view.opaque[1].model.at(1, 1), 2);  // body height: 3 less the two half-spheres
    EXPECT_EQ(view.opaque[2].primitive, Primitive::Sphere);
    EXPECT_FLOAT_EQ(view.opaque[2].model.at(1, 3), 1);  // cap centre at the body's top
    // A glowing shape's every part glows; the others take the light.
    EXPECT_FALSE(view.opaque[0].glows);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(view.opaque[static_cast<std::size_t>(i)].glows) << i;
    EXPECT_EQ(view.opaque[4].primitive, Primitive::Mesh);
    EXPECT_EQ(view.opaque[5].sub_mesh, 1);
    EXPECT_EQ(view.opaque[5].color, Color::gray());
    // See-through items come far to near, so the near one blends over the far one.
    ASSERT_EQ(view.transparent.size(), 2u);
    EXPECT_GT(view.transparent[0].depth, view.transparent[1].depth);
}

TEST_F(WorldViewTest, TheSunIsTheFirstDirectionalLight) {
    engine::SceneObject& lamp = engine::create_object("Lamp");
    // The point light is created before the sun, so taking the first light of any type would fail.
    lamp.add_component<engine::Light>().type = engine::LightType::Point;
    engine::SceneObject& sun = engine::create_object("Sun");
    // A pitch of 90 degrees turns the forward axis straight down, hence the expected y of -1.
    sun.transform().set_euler_angles({90, 0, 0});
    auto& light = sun.add_component<engine::Light>();
    light.color = Color{1, 0.5f, 0.5f, 1};
    light.intensity = 2;
    engine_.step(0.02);
    app::view::build_world_view(view, 1280, 720);
    EXPECT_NEAR(view.light_direction.y, -1, 1e-4);
    // Intensity multiplies the colour without a clamp at 1: red is 1 * 2 = 2 and green 0.5 * 2 =
    // 1.
    EXPECT_FLOAT_EQ(view.light_color.r, 2);
    EXPECT_FLOAT_EQ(view.light_color.g, 1);
}

TEST_F(WorldViewTest, TheMinimapViewAgreesWithItsCamera) {
    engine::SceneObject& o = engine::create_object("MapCamera");
    o.transform().set_position({10, 60, -5});
    auto& camera = o.add_component<kits::minimap::MinimapCamera>();
    camera.size = 25;
    // The headings include a quarter turn, a negative angle and one past 180 degrees.
    for (float heading : {0.0f, 90.0f, -30.0f, 200.0f}) {
        camera.heading = heading;
        for (float aspect : {1.0f, 1.6f}) {
            const app::view::Mat4 vp = app::view::minimap_view_projection(camera, aspect);
            // The first point lies directly below the camera, so turning the heading should not
            // move it; the other two are off the axis and show a wrong rotation or aspect.
            for (Vector3 p : {Vector3{10, 0, -5}, Vector3{20, 0, 3}, Vector3{-8, 2, 30}}) {
                const engine::Vector2 expected = camera.view_point(p, aspect);
                const Vector3 clip = vp.project(p);
                EXPECT_NEAR(clip.x, expected.x, 1e-4) << heading << " " << aspect;
                EXPECT_NEAR(clip.y, expected.y, 1e-4) << heading << " " << aspect;
                EXPECT_GT(clip.z, -1);
                EXPECT_LT(clip.z, 1);
            }
        }
    }
}

}  // namespace
