/*
 * Checks the minimap in three layers: the distance between a route's two ends, the camera's
 * projection from world to map, and the pixel layout of icons and line on the screen. Routes and
 * cameras refer to scene objects that the tests move or destroy, and the results must follow at
 * once. Camera motion happens only in an engine step, whereas distances, projections and layouts
 * are worked out when asked for. Expected pixels come from the element's frame and the camera's
 * size, so changing either in a fixture means working them out again.
 */
#include "kits/minimap/minimap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

namespace mm = kits::minimap;
using engine::Vector2;
using engine::Vector3;

namespace {

// The object is not held here. The returned reference is good until a test destroys that object.
engine::Transform& point_at(const std::string& name, Vector3 p) {
    engine::Transform& t = engine::create_object(name).transform();
    t.set_position(p);
    return t;
}

// The same tolerance serves both view coordinates, where an edge is 1, and screen pixels.
void expect_near(Vector2 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

class MinimapTest : public testing_support::EngineTest {};

TEST_F(MinimapTest, RouteDistanceFollowsItsEnds) {
    auto& route = engine::create_object("Route").add_component<mm::Route>();
    engine::Transform& a = point_at("A", {1, 0, 1});
    engine::Transform& b = point_at("B", {4, 0, 5});
    engine::Transform& c = point_at("C", {1, 12, 1});
    EXPECT_EQ(route.straight_line_distance(), 0) << "no ends yet";

    route.start = a;
    EXPECT_FALSE(route.complete());
    EXPECT_EQ(route.straight_line_distance(), 0) << "destination absent";
    route.destination = b;
    EXPECT_TRUE(route.complete());
    // From (1,0,1) to (4,0,5) is 3 along x and 4 along z, which gives 5.
    EXPECT_FLOAT_EQ(route.straight_line_distance(), 5);

    route.destination = c;  // a new objective: height counts too
    // A and C differ only in height, so a distance taken on the flat map would be 0 here.
    EXPECT_FLOAT_EQ(route.straight_line_distance(), 12);
    route.start = b;  // the player switched rigs
    // B to C differs by 3, 12 and 4, so the sum is 169 and the distance 13.
    EXPECT_FLOAT_EQ(route.straight_line_distance(), std::sqrt(9.f + 144.f + 16.f));

    b.transform().set_position({1, 12, 5});  // the rig drove on: the route reads the live position
    EXPECT_FLOAT_EQ(route.straight_line_distance(), 4);

    // The reference c must not be used after this. The route is asked instead, and it has to
    // notice by itself that its end is gone.
    engine::destroy(c.object());
    EXPECT_FALSE(route.complete());
    EXPECT_EQ(route.straight_line_distance(), 0) << "a destroyed end reads absent";
}

TEST_F(MinimapTest, ViewPointsOfATopDownCamera) {
    auto& cam = engine::create_object("Cam").add_component<mm::MinimapCamera>();
    cam.transform().set_position({10, 50, 20});
    // The size is half the height of the view in world units: the map shows 10 units up and 10
    // down from the centre.
    cam.size = 10;
    struct Case {
        const char* what;
        float heading;
        float aspect;
        Vector3 world;
        Vector2 want;
    };
    // View coordinates are 0 at the centre and 1 at the top and right edges. The width reaches
    // size times aspect, so with aspect 2 a point 20 units east gives 20 / (10 * 2) = 1. Nothing
    // is clamped: z = -10 lies 30 units south and gives -3. Heading turns clockwise from north, so
    // at 90 the point that was at the right edge moves to the top.
    const std::vector<Case> cases = {
        {"centre, height ignored", 0, 1, {10, -3, 20}, {0, 0}},
        {"north edge is the top", 0, 1, {10, 0, 30}, {0, 1}},
        {"east edge is the right", 0, 1, {20, 0, 20}, {1, 0}},
        {"wide view shows more east-west", 0, 2, {30, 0, 20}, {1, 0}},
        {"beyond the view", 0, 1, {10, 0, -10}, {0, -3}},
        {"heading 90: east is up", 90, 1, {20, 0, 20}, {0, 1}},
        {"heading 90: south is right", 90, 1, {10, 0, 10}, {1, 0}},
        {"non-finite heading reads 0", NAN, 1, {10, 0, 30}, {0, 1}},
        {"bad aspect reads 1", 0, -4, {20, 0, 20}, {1, 0}},
    };
    // Position and size stay as set above, so only the heading and the aspect differ from row to
    // row.
    for (const Case& c : cases) {
        cam.heading = c.heading;
        expect_near(cam.view_point(c.world, c.aspect), c.want, c.what);
    }

    cam.heading = 0;
    // A negative size is raised to a small positive floor, while an infinite one is replaced by 30
    // and not cut to a limit. Either way the projection gets a finite scale that is not zero.
    cam.size = -5;
    EXPECT_FLOAT_EQ(cam.effective_size(), 0.01f);
    cam.size = INFINITY;
    EXPECT_FLOAT_EQ(cam.effective_size(), 30);
}

TEST_F(MinimapTest, CameraRidesAboveItsTargetAndTurnsWithIt) {
    auto& cam = engine::create_object("Cam").add_component<mm::MinimapCamera>();
    cam.height = 40;
    cam.size = 10;
    cam.transform().set_position({7, 7, 7});
    engine::Transform& truck = point_at("Truck", {100, 2, 0});

    // The camera moves only when the engine steps, so each change below needs a step before the
    // pose is read.
    engine::Engine::current().step(1.0 / 60);
    EXPECT_EQ(cam.transform().position(), (Vector3{7, 7, 7})) << "no target: stays put";

    cam.target = truck;
    engine::Engine::current().step(1.0 / 60);
    // The truck's own height counts: 2 + 40 = 42. x and z are taken over unchanged.
    EXPECT_EQ(cam.transform().position(), (Vector3{100, 42, 0}));
    // The pose looks down with map-right along the projection's right, so a rendered view and the route
    // overlay agree.
    const Vector3 f = cam.transform().forward();
    EXPECT_NEAR(f.y, -1, 1e-4f);
    // Five units along the pose's right, with a size of 10, must land halfway to the right edge.
    const Vector3 east = cam.transform().position() + cam.transform().right() * 5;
    expect_near(cam.view_point(east), {0.5f, 0}, "the pose's right is the map's right");

    truck.set_position({0, 2, 50});
    // The truck now faces along +x, which is east. With turning off the map must stay north-up all
    // the same.
    truck.set_rotation(engine::Quaternion::look_rotation({1, 0, 0}));
    engine::Engine::current().step(1.0 / 60);
    EXPECT_EQ(cam.transform().position(), (Vector3{0, 42, 50}));
    EXPECT_NEAR(cam.heading, 0, 1e-4f) << "heading stays fixed unless asked";

    cam.turn_with_target = true;
    engine::Engine::current().step(1.0 / 60);
    EXPECT_NEAR(cam.heading, 90, 1e-3f);
    // The camera is over (0, 50), so this point is 5 units ahead of the truck, and 5 / 10 puts it
    // halfway to the top.
    expect_near(cam.view_point({5, 0, 50}), {0, 0.5f}, "the truck's nose points up the map");
    const Vector3 right = cam.transform().position() + cam.transform().right() * 5;
    expect_near(cam.view_point(right), {0.5f, 0}, "pose and projection agree when turned");

    engine::destroy(truck.object());
    engine::Engine::current().step(1.0 / 60);
    EXPECT_EQ(cam.transform().position(), (Vector3{0, 42, 50})) << "a destroyed target: stays where it was";
}

// A minimap of 300x200 pixels at (100, 50) on a 1920x1080 screen, with three cameras like the game's
// firefighter, truck and helicopter views.
class RendererTest : public MinimapTest {
  protected:
    RendererTest() {
        engine::Canvas& canvas = engine::ui::create_canvas("Hud");
        engine::UiRect& rect = engine::ui::create_element("Minimap", canvas.object());
        // The frame is 1.5 times as wide as it is high, so a camera of size 10 shows 10 units to
        // the top edge and 15 to the right edge. Its centre is at (250, 150), which the expected
        // positions below start from.
        rect.set_frame({100, 50}, {300, 200});
        renderer = &rect.object().add_component<mm::MinimapRenderer>();
        route = &engine::create_object("Route").add_component<mm::Route>();
        // The route is attached once. Tests then change its ends, and the renderer sees the new
        // ones without being told.
        renderer->set_route(*route);
        const float sizes[3] = {10, 20, 40};
        for (int i = 0; i < 3; ++i) {
            auto& cam = engine::create_object("Cam" + std::to_string(i)).add_component<mm::MinimapCamera>();
            cam.size = sizes[i];
            cameras.push_back(&cam);
        }
    }
    mm::MinimapRenderer* renderer = nullptr;
    mm::Route* route = nullptr;
    // Plain pointers that do not own the cameras. An entry must not be followed once its object
    // has been destroyed.
    std::vector<mm::MinimapCamera*> cameras;
};

TEST_F(RendererTest, SwitchesBetweenThreeCameras) {
    route->start = point_at("Player", {0, 0, 0});
    route->destination = point_at("Goal", {0, 0, 5});
    EXPECT_FALSE(renderer->current_camera());
    EXPECT_FALSE(renderer->route_layout().destination_icon) << "no camera, nothing drawn";

    // The minimap is 200 px tall: the goal 5 units north sits 100 * 5 / size above the centre (250, 150).
    const float want_y[3] = {200, 175, 162.5f};
    // Goes up and back down, so cameras 0 and 1 are each shown a second time after another one. It
    // ends on camera 0, which the checks after the loop rely on.
    const int order[] = {0, 1, 2, 1, 0};
    for (int i : order) {
        // Camera 1 is set through a reference and the others directly, so both ways of switching
        // are tried.
        if (i == 1)
            renderer->set_camera(engine::Ref<mm::MinimapCamera>(*cameras[1]));
        else
            renderer->show_camera(*cameras[i]);
        EXPECT_EQ(renderer->current_camera().get(), cameras[i]) << "camera " << i;
        const mm::RouteLayout l = renderer->route_layout();
        ASSERT_TRUE(l.destination_icon) << "camera " << i;
        // Screen y grows upwards: with size 10 the goal is at 150 + 100 * 5 / 10 = 200, and larger
        // sizes bring it closer to the centre at 150.
        expect_near(l.destination_icon->position, {250, want_y[i]}, "goal with camera " + std::to_string(i));
    }

    // A cut-scene switches the minimap's object off and on again: it comes back on the same camera.
    renderer->object().set_active(false);
    EXPECT_FALSE(renderer->visible());
    renderer->object().set_active(true);
    EXPECT_TRUE(renderer->visible());
    EXPECT_EQ(renderer->current_camera().get(), cameras[0]);

    engine::destroy(cameras[0]->object());
    EXPECT_FALSE(renderer->current_camera()) << "a destroyed camera reads absent";
    // With its camera gone the renderer lays out nothing, though both route ends still exist.
    EXPECT_FALSE(renderer->route_layout().start_icon);
    renderer->set_camera({});
    EXPECT_FALSE(renderer->current_camera());
}

TEST_F(RendererTest, RouteIsClippedAndEndsArePinnedToTheBorder) {
    renderer->show_camera(*cameras[0]);  // 10 units to the top edge, 15 to the right edge
    engine::Transform& player = point_at("Player", {0, 0, 0});
    engine::Transform& goal = point_at("Goal", {0, 0, 5});
    route->start = player;
    route->destination = goal;

    // When line is false, from and to are not compared, and the table leaves them empty.
    struct Case {
        const char* what;
        Vector3 start, goal;
        bool line;
        Vector2 from, to;
        Vector2 start_icon, goal_icon;
        bool start_pinned, goal_pinned;
    };
    // At 10 pixels per unit the goal at (30, 40) is 300 right and 400 up from the centre. The
    // border allows 150 and 100, so the offset shrinks by the smaller ratio, a quarter, to (75,
    // 100), which is (325, 250) on screen. Icons are pinned on the ray from the centre, while the
    // line is clipped between its own ends. That is why the last row has two border icons and no
    // line: both ends are 300 pixels left, beyond the 150 that fit.
    const std::vector<Case> cases = {
        {"both in view",
         {0, 0, 0},
         {0, 0, 5},
         true,
         {250, 150},
         {250, 200},
         {250, 150},
         {250, 200},
         false,
         false},
        {"goal far north",
         {0, 0, 0},
         {0, 0, 40},
         true,
         {250, 150},
         {250, 250},
         {250, 150},
         {250, 250},
         false,
         true},
        {"goal north-east",
         {0, 0, 0},
         {30, 0, 40},
         true,
         {250, 150},
         {325, 250},
         {250, 150},
         {325, 250},
         false,
         true},
        {"crossing the view",
         {-30, 0, 0},
         {30, 0, 0},
         true,
         {100, 150},
         {400, 150},
         {100, 150},
         {400, 150},
         true,
         true},
        {"both off to the west",
         {-30, 0, 50},
         {-30, 0, -50},
         false,
         {},
         {},
         {190, 250},
         {190, 50},
         true,
         true},
    };
    // The two objects are moved, not replaced, so each layout has to read their current positions.
    for (const Case& c : cases) {
        player.set_position(c.start);
        goal.set_position(c.goal);
        const mm::RouteLayout l = renderer->route_layout();
        EXPECT_EQ(l.line_visible, c.line) << c.what;
        if (c.line) {
            expect_near(l.line_from, c.from, std::string(c.what) + ": line from");
            expect_near(l.line_to, c.to, std::string(c.what) + ": line to");
        }
        // Stops the test when an icon is absent, because the lines below read through both.
        ASSERT_TRUE(l.start_icon && l.destination_icon) << c.what;
        expect_near(l.start_icon->position, c.start_icon, std::string(c.what) + ": start icon");
        expect_near(l.destination_icon->position, c.goal_icon, std::string(c.what) + ": goal icon");
        EXPECT_EQ(l.start_icon->pinned, c.start_pinned) << c.what;
        EXPECT_EQ(l.destination_icon->pinned, c.goal_pinned) << c.what;
    }

    // Before an objective is given only the player's icon shows, and no line.
    route->destination = {};
    // Taken with the player still out of view from the last row, so the remaining icon is one
    // pinned to the border.
    const mm::RouteLayout l = renderer->route_layout();
    EXPECT_FALSE(l.line_visible);
    EXPECT_TRUE(l.start_icon);
    EXPECT_FALSE(l.destination_icon);

    // Calls the layout function directly, since it takes the rectangle as an argument and an empty
    // one can be tried without resizing the renderer's element.
    EXPECT_FALSE(mm::layout_route(*route, *cameras[0], engine::UiBox{0, 0, 0, 10}).start_icon)
        << "an empty rectangle lays out nothing";
}

TEST_F(RendererTest, FollowsTheScreenRectangle) {
    renderer->show_camera(*cameras[1]);
    route->start = point_at("Player", {0, 0, 0});
    // The element is not touched and no step runs, so the renderer must use the current screen
    // size. The centre becomes 50 + 150 / 2 = 125 across and 25 + 100 / 2 = 75 up.
    engine::ui::set_screen_size(960, 540);  // half scale: the minimap is 150x100 px at (50, 25)
    const mm::RouteLayout l = renderer->route_layout();
    ASSERT_TRUE(l.start_icon);
    expect_near(l.start_icon->position, {125, 75}, "centre of the scaled minimap");

    // A renderer put on a plain object makes it a UI element, which covers the screen.
    auto& bare = engine::create_object("Bare").add_component<mm::MinimapRenderer>();
    // The same camera and route serve two renderers at once, each laying them out in its own
    // rectangle.
    bare.show_camera(*cameras[1]);
    bare.set_route(*route);
    ASSERT_NE(bare.get_component<engine::UiRect>(), nullptr);
    ASSERT_TRUE(bare.route_layout().start_icon);
    // The screen is still 960 by 540, so its centre is (480, 270).
    expect_near(bare.route_layout().start_icon->position, {480, 270}, "centre of the screen");
}

}  // namespace
