/*
 * Checks coin pickups and the guiding arrow of a rescue truck by building a small scene and moving
 * the truck about in it. Each test places the truck by writing its position and then steps frames,
 * so contacts and timed calls happen inside the engine's own step. Results are read from the
 * stored coin balance, the coin text, and the on/off state and placing of the coin, burst and
 * arrow. The coin text hangs on a controller reached through a static reference, and a derived
 * fixture leaves that controller out to show where a pickup stops without it.
 */
#include "game/world/truck_rescue.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "support/engine_fixture.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {

// At 0.125 s a frame, one second is exactly eight frames, so a check placed one frame before a
// timed call cannot slip past it through rounding.
constexpr double kFrame = 0.125;  // dyadic, so frames add up to whole seconds exactly

// A truck with a kinematic body and a solid box, a coin burst and an arrow; a controller whose object is
// off (only its coin service is used) when `with_controller`.
class TruckRescueTest : public testing_support::EngineTest {
  protected:
    // The scene is built in SetUp because a virtual call made from a base constructor would not
    // reach the derived fixture's override, which builds without a controller.
    void SetUp() override { build(true); }

    void build(bool with_controller) {
        if (with_controller) {
            SceneObject& holder = engine::create_object("GameplayController");
            holder.set_active(false);
            auto& c = holder.add_component<GameplayController>();
            SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
            c.totalcoinsTxT =
                engine::ui::create_element("Coins", canvas).object().add_component<engine::Text>();
            // The static reference outlives the fixture object, so each build that wants a
            // controller has to point it at the new one.
            GameplayController::instance = Ref<GameplayController>(c);
            coins_text_ = c.totalcoinsTxT.get();
        }
        truck_ = &engine::create_object("FireTruck");
        truck_->transform().set_position({0, 0, -20});
        truck_->add_component<engine::Rigidbody>().set_kinematic(true);
        // The box is 2 high and centred 1 up, so it spans heights 0 to 2 and meets a coin at
        // height 1. At the starting z of -20 its front reaches only -18, well clear of the coins
        // at z 0.
        truck_->add_component<engine::BoxCollider>(Vector3{2, 2, 4}, Vector3{0, 1, 0});
        rescue_ = &truck_->add_component<TruckRescue>();
        burst_ = &engine::create_object("CoinsParticles");
        burst_->set_active(false);
        rescue_->CoinsParticles = burst_->ref();
        arrow_ = &engine::create_object("Arrow");
        arrow_->transform().set_parent(&truck_->transform(), false);
        arrow_->transform().set_local_position({0, 4, 0});
        rescue_->Arrow = arrow_->transform();
    }

    // The tag is a parameter so that a test can place the same trigger sphere without the coin
    // tag.
    SceneObject& coin(Vector3 at, const char* tag = "Coins") {
        SceneObject& c = engine::create_object("Coin");
        c.set_tag(tag);
        c.transform().set_position(at);
        c.add_component<engine::SphereCollider>(0.5f).set_trigger(true);
        return c;
    }
    void drive_to(Vector3 at) { truck_->transform().set_position(at); }
    void seconds(double s) { engine_.run_seconds(s, kFrame); }
    // A balance that was never written reads as 0.
    static int balance() { return engine::store().get(GameConstant::Coin, 0); }

    SceneObject* truck_ = nullptr;
    TruckRescue* rescue_ = nullptr;
    SceneObject* burst_ = nullptr;
    SceneObject* arrow_ = nullptr;
    engine::Text* coins_text_ = nullptr;
};

TEST_F(TruckRescueTest, ACoinPaysAHundredShowsTheBurstThereAndGoesOff) {
    SceneObject& c = coin({10, 1, 0});
    // One frame passes with the truck still away, so everything has started before the first
    // contact.
    seconds(kFrame);
    drive_to({10, 0, 0});
    seconds(kFrame);
    EXPECT_EQ(balance(), 100);
    EXPECT_EQ(coins_text_->text(), "100");
    EXPECT_FALSE(c.active_self());
    EXPECT_TRUE(burst_->active_self());
    EXPECT_EQ(burst_->transform().position(), (Vector3{10, 1, 0}));

    // The unchanged balance after this second also shows that a coin pays once, although the truck
    // is still standing where it was.
    seconds(1.0);
    EXPECT_FALSE(burst_->active_self());
    EXPECT_EQ(balance(), 100);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TruckRescueTest, ASecondPickupWithinASecondIsHiddenByTheFirstPickupsReset) {
    coin({10, 1, 0});
    SceneObject& second = coin({30, 1, 0});
    seconds(kFrame);
    drive_to({10, 0, 0});
    // These are four frames. The first pickup falls in the first of them and the second in the
    // frame after the next move, 0.5 s apart. Four more frames then reach one second after the
    // first pickup.
    seconds(0.5);
    drive_to({30, 0, 0});
    seconds(kFrame);
    EXPECT_EQ(balance(), 200);
    EXPECT_EQ(burst_->transform().position(), second.transform().position());
    EXPECT_TRUE(burst_->active_self());

    seconds(0.5);  // 1 s after the first pickup, 0.5 s after the second
    EXPECT_FALSE(burst_->active_self());
    seconds(0.5);
    EXPECT_FALSE(burst_->active_self());
}

TEST_F(TruckRescueTest, BodiesWithoutTheCoinTagAreIgnored) {
    SceneObject& cone = coin({10, 1, 0}, "Untagged");
    seconds(kFrame);
    drive_to({10, 0, 0});
    seconds(kFrame);
    EXPECT_EQ(balance(), 0);
    EXPECT_TRUE(cone.active_self());
    EXPECT_FALSE(burst_->active_self());
}

class TruckRescueWithoutController : public TruckRescueTest {
  protected:
    void SetUp() override { build(false); }
};

TEST_F(TruckRescueWithoutController, ThePickupEndsBeforeTheBurstMovesWithOneErrorLine) {
    SceneObject& c = coin({10, 1, 0});
    seconds(kFrame);
    drive_to({10, 0, 0});
    seconds(kFrame);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(balance(), 0);
    EXPECT_TRUE(c.active_self());
    EXPECT_FALSE(burst_->active_self());
    // The burst still stands at the origin where it was created, so the pickup ended before the
    // step that moves it to the coin.
    EXPECT_EQ(burst_->transform().position(), Vector3::zero());
}

TEST_F(TruckRescueTest, TheArrowPointsAtTheTargetFromOneSecondAndHidesWithoutOne) {
    SceneObject& target = engine::create_object("Destination");
    // The target is at height 4, the same as the arrow, so the expected direction is level and
    // exactly forward.
    target.transform().set_position({0, 4, 40});  // straight ahead of the truck
    rescue_->Target = target.transform();
    // The arrow begins 90 degrees off the target, which is why an angle above 80 later means that
    // it has not been turned yet.
    arrow_->transform().set_euler_angles({0, 90, 0});
    seconds(kFrame);  // the start
    seconds(0.875);
    EXPECT_GT(Vector3::angle(arrow_->transform().forward(), Vector3::forward()), 80.0f);  // not yet

    seconds(kFrame);  // 1 s after the start
    EXPECT_TRUE(arrow_->active_self());
    EXPECT_LT(Vector3::angle(arrow_->transform().forward(), Vector3::forward()), 0.1f);

    engine::destroy(target);
    seconds(0.5);
    EXPECT_FALSE(arrow_->active_self());

    SceneObject& next = engine::create_object("NextDestination");
    next.transform().set_position({40, 4, -20});  // to the truck's right
    rescue_->Target = next.transform();
    seconds(0.5);
    EXPECT_TRUE(arrow_->active_self());
    EXPECT_LT(Vector3::angle(arrow_->transform().forward(), Vector3::right()), 0.1f);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
