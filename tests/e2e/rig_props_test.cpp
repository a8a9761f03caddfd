// The props the rigs carry in the real gameplay scene: every truck's coin pickup and arrow, the
// firefighter's climb button and axe, and the helicopter's rescue seat.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/media/animation.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/player_behaviour_status.h"
#include "game/world/climb_up.h"
#include "game/world/heicopter_rescue.h"
#include "game/world/m_parent.h"
#include "game/world/truck_rescue.h"
#include "scenes/props_piece.h"
#include "support/console_lines.h"
#include "support/gameplay_fixture.h"
#include "support/physics_fixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using testing_support::kFrame;

namespace {

// The gameplay scene with a stored mode that has no levels, so no level script moves the rigs, and a spawn
// on open ground north of the town.
class RigPropsTest : public testing_support::GameplayTest {
  protected:
    // Setup failures throw because gtest's fatal assertions cannot be used in a constructor; the
    // exception fails the test before its body runs. The stored mode and level go in before the
    // scene opens, and the spawn is made after it.
    RigPropsTest() {
        e.store().set(GameConstant::SelectedMode, 2);
        e.store().set(GameConstant::CurrentLevel, 0);
        if (!e.open_scene("GamePlay")) throw std::runtime_error("no gameplay scene");
        e.step(kFrame);
        spawn_ = &engine::create_object("Spawn");
        spawn_->transform().set_position({-40, 0, 170});
        // The 60 degree turn keeps the rig's forward off the world axes, so the tests below must
        // build their offsets with transform_point and not by adding to world x or z.
        spawn_->transform().set_rotation(Quaternion::euler(0, 60, 0));
    }
    PlayerBehaviourStatus& rigs() { return *PlayerBehaviourStatus::Instance; }
    // Returns a reference or throws, so callers can chain without null checks. The helicopter test
    // looks its rig up before activating it, so the lookup has to reach objects that are switched
    // off too.
    SceneObject& object(const std::string& name) {
        SceneObject* o = e.find_object(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    SceneObject& under(SceneObject& parent, const std::string& path) {
        engine::Transform* t = parent.transform().find(path);
        if (!t) throw std::runtime_error("no " + path + " under " + parent.name());
        return t->object();
    }
    static std::size_t errors() { return testing_support::error_count(); }

    SceneObject* spawn_ = nullptr;
};

// ActiveTruck is given just the spawn, so the truck is chosen by the stored index, which must be
// written first. ResetAll closes the pass while that index still names the same truck.
TEST_F(RigPropsTest, EveryTruckPicksUpCoinsAndPointsItsArrowOnceALevelGivesItATarget) {
    for (int index = 0; index < rigs()._Truck.Trucks.size(); ++index) {
        SCOPED_TRACE(index);
        e.store().set(GameConstant::SelectedTruckSelection, index);
        rigs().ActiveTruck(spawn_->transform());
        e.step(kFrame);
        SceneObject& truck = *rigs()._Truck.Trucks[index];
        auto* rescue = truck.get_component<TruckRescue>();
        ASSERT_NE(rescue, nullptr);
        // The stored coins carry over from truck to truck, so the pickup is checked as a
        // difference: the second truck starts from the 100 the first one earned.
        const int before = e.store().get(GameConstant::Coin, 0);
        // The coin lies 6 ahead and the truck rolls 0.25 a frame for at most 40 frames, 10 in all,
        // so it runs well past the coin before the loop gives up. A pickup shows as the coin going
        // inactive, which ends the loop early.
        SceneObject& coin = scenes::build_coin(truck.transform().transform_point({0, 0, 6}));
        for (int i = 0; i < 40 && coin.active_self(); ++i) {  // rolls forward onto it
            truck.transform().set_position(truck.transform().transform_point({0, 0, 0.25f}));
            e.step(kFrame);
        }
        EXPECT_FALSE(coin.active_self());
        EXPECT_EQ(e.store().get(GameConstant::Coin, 0), before + 100);

        SceneObject& target = engine::create_object("Destination");
        // The target is placed after the roll, 40 to the side of where the truck now stands. An
        // arrow that merely kept the truck's heading would give a dot product near 0 and fail.
        target.transform().set_position(truck.transform().transform_point({40, 0, 0}));
        rescue->Target = target.transform();
        e.run_seconds(1.5, kFrame);
        EXPECT_TRUE(rescue->Arrow->object().active_in_hierarchy());
        // Measured from the arrow itself, not from the truck's origin. A dot product above 0.999
        // allows an error of about 2.5 degrees.
        const Vector3 to_target = (target.transform().position() - rescue->Arrow->position()).normalized();
        EXPECT_GT(Vector3::dot(rescue->Arrow->forward(), to_target), 0.999f);
        rigs().ResetAll();
    }
    EXPECT_EQ(errors(), 0u);
}

// The axe is followed through its three resting places: ground spot, hand and back. A frame is
// stepped after each call before positions are compared. The references to the firefighter and the
// axe are kept across ResetAll, which relies on the rig being switched off and not destroyed.
TEST_F(RigPropsTest, TheFirefighterCarriesTheAxeAndHasAClimbButtonALevelCanShow) {
    rigs().ActiveThirdPerson(spawn_->transform());
    e.step(kFrame);
    SceneObject& ff = object("Firefighter");
    SceneObject& axe = under(ff, "Axe");
    auto& tool = *axe.get_component<mParent>();
    EXPECT_LT(Vector3::distance(axe.transform().position(), object("ToolGroundSpot").transform().position()),
              1e-4f);
    tool.hand();
    e.step(kFrame);
    EXPECT_LT(Vector3::distance(axe.transform().position(), under(ff, "ToolHand").transform().position()),
              1e-4f);
    tool.back();
    e.step(kFrame);
    EXPECT_LT(Vector3::distance(axe.transform().position(), under(ff, "ToolBack").transform().position()),
              1e-4f);
    rigs().ResetAll();
    e.step(kFrame);
    EXPECT_FALSE(axe.active_in_hierarchy());  // put away with the rig

    rigs().ActiveThirdPerson(spawn_->transform());
    e.step(kFrame);
    SceneObject& climb = under(object("FirefighterControls"), "ClimbButton");
    EXPECT_FALSE(climb.active_self());
    // Height is read before the button is shown, so the final figure covers the lift on showing
    // it, the idle second and the held second. Together they must come to between 0.9 and 1.1,
    // which leaves little room for rising while the button is not held.
    const float floor = ff.transform().position().y;
    climb.set_active(true);
    e.step(kFrame);
    EXPECT_TRUE(climb.get_component<ClimbUp>()->Anim->enabled());
    EXPECT_GT(ff.transform().position().y, floor);
    e.run_seconds(1.0, kFrame);
    engine::ui::pointer_down(climb);  // held for a second: a metre up
    e.run_seconds(1.0, kFrame);
    engine::ui::pointer_up(climb);
    EXPECT_NEAR(ff.transform().position().y - floor, 1.0f, 0.1f);
    EXPECT_EQ(errors(), 0u);
}

// The seat's canvas and camera are compared by address with the objects found by name, so a
// reference to some other object would fail even if it looked the same.
TEST_F(RigPropsTest, TheHelicopterCarriesARescueSeatInItsCabin) {
    SceneObject& heli = object("Helicopter_1");
    SceneObject& seat = under(heli, "RescueSeat");
    auto* rescue = seat.get_component<HeicopterRescue>();
    ASSERT_NE(rescue, nullptr);
    EXPECT_EQ(rescue->HelicopterCanvas.get(), &object("HelicopterControls"));
    EXPECT_EQ(rescue->HelicopterCamera.get(), &object("HelicopterCamera"));

    rigs().ActiveHelicopter(spawn_->transform());
    e.run_seconds(1.0, kFrame);  // standing on the ground: the seat holds nothing
    EXPECT_FALSE(rescue->Position->object().active_self());
    EXPECT_EQ(errors(), 0u);
}

}  // namespace
