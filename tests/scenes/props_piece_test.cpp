/*
 * Builds scene props with the scenes:: builders, advances the engine in fixed frames and checks
 * where the objects end up, what they touched and what they switched on or off. The fixture first
 * lays down a ground slab and a bare GameplayController, because coins and markers look for its
 * services. Tests then move bodies by hand, or flip an object on, and run frames so that triggers
 * and timers can respond. A reading taken straight after a move, with no frame between, would
 * still show the earlier state.
 */
#include "scenes/props_piece.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/math/math.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/reach_me.h"
#include "scenes/build_helpers.h"
#include "scenes/marker_piece.h"
#include "support/engine_fixture.h"
#include "support/frames.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {

using testing_support::kFrame;

// Holds the ground and the small helpers shared by the tests below. Engine time passes only when a
// test asks for it through seconds() or engine_.step().
class PropsTest : public testing_support::EngineTest {
  protected:
    // The ground slab is 1 m thick and centred at y = -0.5, so its top face lies at y = 0 and
    // props placed at height 0 stand on it.
    PropsTest() {
        ground_ = &engine::create_object("Ground");
        scenes::put_on_layer(*ground_, "Ground");
        ground_->add_component<engine::BoxCollider>(Vector3{400, 1, 400}, Vector3{0, -0.5f, 0});
        // The controller's services only (its object stays off): coins and the markers' fade steps.
        SceneObject& holder = engine::create_object("GameplayController");
        // The holder is switched off before the controller is added, and the static instance is
        // then set by hand on the last line. Props that go through GameplayController::instance
        // would not find this controller without that assignment.
        holder.set_active(false);
        auto& controller = holder.add_component<GameplayController>();
        controller.totalcoinsTxT =
            engine::ui::create_element("Coins", engine::ui::create_canvas("C").object())
                .object()
                .add_component<engine::Text>();
        controller._anim_ScreenFadding = engine::create_object("Fade").add_component<engine::Animator>();
        GameplayController::instance = Ref<GameplayController>(controller);
    }
    void seconds(double s) { engine_.run_seconds(s, kFrame); }
    // A body that walks (is moved by hand) on the layer `layer`.
    SceneObject& walker(Vector3 at, const char* layer = "Player") {
        // Kinematic, so the body stays where a test puts it instead of falling. The 1.8 m capsule
        // is centred 0.9 m up, which puts its feet at the given position.
        SceneObject& o = engine::create_object("Walker");
        scenes::put_on_layer(o, layer);
        o.transform().set_position(at);
        o.add_component<engine::Rigidbody>().set_kinematic(true);
        o.add_component<engine::CapsuleCollider>(0.35f, 1.8f, 1, Vector3{0, 0.9f, 0});
        return o;
    }
    // A marker switched on, to show what may and may not reach one.
    ReachMe& marker(Vector3 at, float radius) {
        SceneObject& m = scenes::build_marker(at, radius);
        m.set_active(true);
        return *m.get_component<ReachMe>();
    }
    // Matches names that begin with the prefix: rfind with start 0 can match at index 0 and
    // nowhere else. The count is taken afresh on each call, so it drops again as debris is
    // destroyed.
    static int count_named(const std::string& prefix) {
        int n = 0;
        engine::Engine::current().for_each_object([&](SceneObject& o) {
            if (o.name().rfind(prefix, 0) == 0) ++n;
        });
        return n;
    }

    // Borrowed pointer, set in the constructor; the tests neither own nor delete the object.
    SceneObject* ground_ = nullptr;
};

// --- Coins -------------------------------------------------------------------------------------------------

TEST_F(PropsTest, ACoinTrailLiesAlongTheRouteAndATruckDrivingItCollectsEveryCoin) {
    // An L-shaped route of 30 m + 20 m = 50 m. The first coin lies half a spacing in, at 6 m, and
    // the next after 42 m would be at 54 m, past the end, so four coins fit.
    const std::vector<Vector3> route = {{0, 0, 0}, {0, 0, 30}, {20, 0, 30}};
    const auto coins = scenes::build_coin_trail(route, 12);
    // 6, 18, 30 along the first leg's 30 m; then 42 (12 m along the second leg's 20 m).
    ASSERT_EQ(coins.size(), 4u);
    const Vector3 expected[] = {{0, 0, 6}, {0, 0, 18}, {0, 0, 30}, {12, 0, 30}};
    for (std::size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(Vector3::distance(coins[i]->transform().position(), expected[i]), 1e-4f);
        EXPECT_TRUE(coins[i]->compare_tag("Coins"));
        EXPECT_EQ(coins[i]->layer(), engine::layer_by_name("Trigger"));
        EXPECT_EQ(coins[i]->transform().find("Disc")->object().layer(), coins[i]->layer()) << "nothing solid";
        EXPECT_TRUE(coins[i]->get_component<engine::Collider>()->is_trigger());
    }
    // A single point makes no leg, so there is no length to lay coins along and the result is
    // empty.
    EXPECT_TRUE(scenes::build_coin_trail({{0, 0, 0}}).empty());

    SceneObject& truck = engine::create_object("FireTruck");
    scenes::put_on_layer(truck, "Vehicle");
    truck.add_component<engine::Rigidbody>().set_kinematic(true);
    truck.add_component<engine::BoxCollider>(Vector3{2.5f, 3, 8}, Vector3{0, 1.5f, 0});
    const scenes::TruckRescuePieces pieces = scenes::add_truck_rescue(truck);
    // The hull is 8 m long, so at z = -10 its front is at -6, well short of the first coin at 6.
    // Steps of 0.5 m keep it overlapping a coin for several frames, so no coin is jumped over
    // between two positions.
    for (float z = -10; z <= 30; z += 0.5f) {  // along the first leg, then round the corner
        truck.transform().set_position({0, 0, z});
        engine_.step(kFrame);
    }
    // The truck is never turned, so on this leg its 2.5 m width faces the travel direction. That
    // still covers the coin at x = 12 for about five steps.
    for (float x = 0; x <= 20; x += 0.5f) {
        truck.transform().set_position({x, 0, 30});
        engine_.step(kFrame);
    }
    // Four coins for 400 means 100 each. A coin counted twice while the hull was still over it
    // would push the sum higher.
    EXPECT_EQ(engine::store().get(GameConstant::Coin, 0), 400);
    for (const auto& c : coins) EXPECT_FALSE(c->active_self());
    EXPECT_FALSE(pieces.arrow->active_self());  // no target yet
    EXPECT_TRUE(errors().empty());
}

// --- Traffic -----------------------------------------------------------------------------------------------

TEST_F(PropsTest, ATrafficCarDrivesItsLoopOverRoadsAndMarkersAndStopsOnlyForSomeoneAhead) {
    // The slab is 0.1 m thick and centred at -0.05, so the road surface is level with the ground
    // at y = 0.
    SceneObject& road = scenes::world_object("Road", engine::ShapeKind::Box, {12, 0.1f, 120},
                                             engine::Color::white(), {0, -0.05f, 0});
    scenes::put_on_layer(road, "Road");
    road.add_component<engine::BoxCollider>(Vector3{12, 0.1f, 120});
    ReachMe& truck_marker = marker({0, 0, 20}, 3);
    scenes::build_coin({0, 0, 30});

    scenes::TrafficCarOptions o;
    o.loop = {{0, 0, -40}, {0, 0, 40}};
    // The checks below expect the follower to cruise at 3, not at this 5, so distances in this
    // test are to be reckoned at 3 m/s.
    o.desire_speed = 5;
    const scenes::TrafficCar car = scenes::build_traffic_car(o);
    EXPECT_EQ(car.car->layer(), engine::layer_by_name("Traffic"));
    EXPECT_EQ(car.detector->layer(), engine::layer_by_name("Detector"));
    EXPECT_EQ(car.car->transform().find("Body")->object().layer(), car.car->layer()) << "drawn as traffic";
    seconds(20);  // 3 m/s along the 80 m loop: past the marker and the coin both ways
    auto& follower = *car.car->get_component<kits::waypoints::WaypointFollower>();
    EXPECT_EQ(follower.speed, 3.0f);
    EXPECT_FALSE(truck_marker.isReached);

    // Someone steps onto the road ahead of it.
    const Vector3 ahead = car.detector->transform().position();
    SceneObject& person = walker({ahead.x, 0, ahead.z});
    seconds(0.25);
    EXPECT_EQ(follower.speed, 0.0f);
    // A copy taken once the speed is 0. Comparing it exactly three seconds later catches even a
    // slow creep.
    const Vector3 stopped = car.car->transform().position();
    seconds(3);
    EXPECT_EQ(car.car->transform().position(), stopped);
    // The road is 12 m wide, so x = 30 is far outside it and clear of the detector. Three seconds
    // at 3 m/s allow about 9 m, and the check for more than 1 m leaves room for a delay before the
    // car sets off.
    person.transform().set_position({30, 0, 0});
    seconds(3);
    EXPECT_EQ(follower.speed, 3.0f);
    EXPECT_GT(Vector3::distance(car.car->transform().position(), stopped), 1.0f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PropsTest, ALoopOfFewerThanTwoPointsIsRefused) {
    scenes::TrafficCarOptions o;
    // One point gives the car nowhere to drive to, so the builder throws instead of returning a
    // car.
    o.loop = {{0, 0, 0}};
    EXPECT_THROW(scenes::build_traffic_car(o), std::invalid_argument);
}

// --- Lights and water --------------------------------------------------------------------------------------

TEST_F(PropsTest, StreetAndFireLightsFlickerBelowTheirBase) {
    for (auto kind : {scenes::FlickerKind::Street, scenes::FlickerKind::Fire}) {
        const Ref<LightFlicker> f = scenes::build_flickering_light({5, 0, 5}, kind);
        seconds(0.5);
        const engine::Light& light = *f->lightComp;
        // Flicker takes light away from the base and adds none, so the intensity stays between
        // base minus flicker and base. The strict check further down also fails a light that
        // merely sits at its base value.
        EXPECT_LE(light.intensity, f->baseIntensity);
        EXPECT_GE(light.intensity, f->baseIntensity - f->flickerIntensity);
        EXPECT_LT(light.intensity, f->baseIntensity);  // noise at 0.5 exactly is rare
    }
    SceneObject* post = engine::Engine::current().find_object("StreetLight");
    ASSERT_NE(post, nullptr);
    // The lamp post is a solid obstacle: its collider is no trigger and it sits on the Prop layer.
    EXPECT_FALSE(post->get_component<engine::Collider>()->is_trigger());
    EXPECT_EQ(post->layer(), engine::layer_by_name("Prop"));
}

TEST_F(PropsTest, TheRiverFlowsAlongItsLength) {
    // The size is width 10 by length 80, and the texture must move along the length: y grows while
    // x stays at exactly 0. More than 0.25 after two seconds means a flow above 0.125 per second.
    const Ref<ScrollUV_River> river = scenes::build_river({0, 0, 50}, {10, 80}, 90);
    seconds(2);
    const engine::Vector2 offset = river->_myRenderer->material().main_texture_offset();
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_GT(offset.y, 0.25f);
    EXPECT_EQ(river->object().layer(), engine::layer_by_name("Water"));
    EXPECT_EQ(river->object().get_component<engine::Collider>(), nullptr);  // nothing blocks on water
}

// --- Breakables --------------------------------------------------------------------------------------------

TEST_F(PropsTest, TheAxeSceneCracksTheDoorInStagesThenBurstsItAndClearsTheDoorway) {
    scenes::AxeDoorOptions o;
    o.crack_stages = 3;
    const scenes::AxeDoor d = scenes::build_axe_door({0, 0, 10}, 0, o);
    seconds(0.5);
    // The doorway is shut: a walker's eye-level ray across it hits the slab.
    auto blocked = [] {
        return engine::physics()
            .raycast({0, 1.2f, 7}, {0, 0, 1}, 6, engine::layer_mask({"Prop"}))
            .has_value();
    };
    ASSERT_TRUE(blocked());
    // Counts the crack marks visible right now. The reference is tested first because a mark may
    // have been destroyed, and active_in_hierarchy also leaves out marks whose parent is switched
    // off.
    auto shown = [&] {
        int n = 0;
        for (const auto& c : d.cracks->crackers)
            if (c && c->active_in_hierarchy()) ++n;
        return n;
    };

    d.axe_scene->set_active(true);
    ASSERT_NE(engine::Camera::main_camera(), nullptr);
    // Switching the axe scene on must also hand the view over: the main camera is now a direct
    // child of that scene.
    EXPECT_EQ(&engine::Camera::main_camera()->object().transform().parent()->object(), d.axe_scene.get());
    // The waits add up to 1.1, 2.3, 3.5 and 4.7 s after the scene comes on. Each falls after one
    // more hit, so changing the hit interval means changing these waits too.
    seconds(1.1);
    EXPECT_EQ(shown(), 1);
    seconds(1.2);
    EXPECT_EQ(shown(), 2);
    seconds(1.2);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(count_named("Triangle "), 0);
    seconds(1.2);  // the hit after the last stage
    // That is 68 pieces in all. The zero just before shows that cracking alone throws no debris.
    EXPECT_EQ(count_named("Triangle "), 4 * 3 * 5 + 8);
    EXPECT_EQ(shown(), 1);  // the burst stage alone: the marks went with the door
    EXPECT_FALSE(blocked());
    seconds(1.5);
    EXPECT_FALSE(d.slab.alive());

    // The level ends the axe scene and switches the door off: nothing is missing.
    d.axe_scene->set_active(false);
    d.door->set_active(false);
    // Long enough for the debris to be removed even though the scene and the door are already off.
    seconds(10);
    EXPECT_EQ(count_named("Triangle "), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PropsTest, ACrateBurstsWhenItsSignalComesOnAndItsDebrisReachesNoMarker) {
    const scenes::BreakableCrate crate = scenes::build_breakable_crate({0, 0, 0}, 1.2f);
    // The marker spans x = 0.1 to 3.1 and the crate reaches to x = 0.6, so the two overlap and
    // flying pieces cannot miss it.
    ReachMe& beside = marker({1.6f, 0, 0}, 1.5f);  // debris flies through it
    SceneObject& signal = engine::create_object("MarkerFollowUp");
    // The signal is off before the burst is tied to it. The idle second that follows shows that
    // tying alone breaks nothing; the switch from off to on does.
    signal.set_active(false);
    scenes::burst_when_switched_on(signal, crate.breaker);
    seconds(1);
    EXPECT_EQ(count_named("Triangle "), 0);

    signal.set_active(true);
    seconds(3 * kFrame);
    EXPECT_EQ(count_named("Triangle "), 12);
    seconds(2);
    EXPECT_FALSE(crate.crate.alive());
    EXPECT_FALSE(beside.isReached);
    // This is the counter-check: the same marker does respond to a walker, so the false above was
    // not due to a marker that never works.
    SceneObject& person = walker({1.6f, 0, 0});  // a person still reaches it
    seconds(0.1);
    EXPECT_TRUE(beside.isReached);
    (void)person;
    EXPECT_TRUE(errors().empty());
}

// --- The helicopter's seat and the firefighter's tool -----------------------------------------------------

TEST_F(PropsTest, TheRescueSeatHoldsWhoGetsIntoTheCabinButNeverTheGroundOrAMarker) {
    SceneObject& heli = engine::create_object("Helicopter");
    heli.transform().set_position({0, 0, 0});
    heli.add_component<engine::Rigidbody>().set_kinematic(true);
    heli.add_component<engine::BoxCollider>(Vector3{2.4f, 2.4f, 6}, Vector3{0, 1.2f, 0});
    const Ref<HeicopterRescue> seat = scenes::add_rescue_seat(heli);
    ReachMe& pad = marker({0, 0, 0}, 6);  // the helicopter stands in a landing marker
    // The seat overlaps neither an empty space nor a quiet one here, since ground and marker are
    // both at the helicopter. Had it seized either, that object's position would have left zero.
    seconds(0.5);
    EXPECT_EQ(pad.transform().position(), Vector3::zero());
    EXPECT_EQ(ground_->transform().position(), Vector3::zero());
    EXPECT_FALSE(seat->Position->object().active_self());

    SceneObject& survivor = engine::create_object("Survivor");
    scenes::put_on_layer(survivor, "Player");
    survivor.transform().set_position({0, 1.2f, 0.5f});
    // This body is not kinematic, so it would move freely if the seat did not hold it. A match
    // within 1 mm and all constraints frozen show that it was placed on the seat and locked there.
    survivor.add_component<engine::Rigidbody>();
    survivor.add_component<engine::SphereCollider>(0.3f);
    seconds(0.1);
    EXPECT_TRUE(seat->Position->object().active_self());
    EXPECT_LT(Vector3::distance(survivor.transform().position(), seat->Position->position()), 1e-3f);
    EXPECT_EQ(survivor.get_component<engine::Rigidbody>()->constraints(), engine::freeze::kAll);
}

TEST_F(PropsTest, TheCarriedToolMovesBetweenGroundHandAndBack) {
    SceneObject& spots = engine::create_object("Spots");
    SceneObject& ground = scenes::empty_object("Ground", {3, 0, 0}, &spots);
    SceneObject& hand = scenes::empty_object("Hand", {0, 1, 0.4f}, &spots);
    SceneObject& back = scenes::empty_object("Back", {0, 1.3f, -0.3f}, &spots);
    const scenes::CarriedTool t =
        scenes::build_carried_tool("Axe", ground.transform(), hand.transform(), back.transform());
    // The tool lies at the ground spot without any call to the switcher. Later moves are checked
    // one frame after hand() or back(), and the exact comparisons mean it sits on the spot itself,
    // not near it.
    seconds(2 * kFrame);
    EXPECT_EQ(t.tool->transform().position(), ground.transform().position());
    t.switcher->hand();
    seconds(kFrame);
    EXPECT_EQ(t.tool->transform().position(), hand.transform().position());
    t.switcher->back();
    seconds(kFrame);
    EXPECT_EQ(t.tool->transform().position(), back.transform().position());
}

}  // namespace
