// The gameplay scene's holder as the level framework will reach it: the minimap set and the firefighter's
// equipment are authored, and the shared pose and control-switch helpers act on the real rigs.
#include <gtest/gtest.h>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "game/core/controller_switch.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/core/single_resposible.h"
#include "game/world/v_third_person_input.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "scenes/gameplay_scene.h"
#include "support/gameplay_fixture.h"

namespace {

// Only "GamePlay" is registered: nothing here changes scene.
class SceneHolderTest : public testing_support::GameplayTest {
  protected:
    // Fatal gtest assertions cannot be used in a constructor, so a failed open is recorded with
    // EXPECT and the run goes on.
    SceneHolderTest() : GameplayTest(false) {
        EXPECT_TRUE(e.open_scene("GamePlay"));
        // Eighty frames of 0.05 s let the scene build, wake and settle before the holder is looked
        // up.
        e.run_seconds(4.0, 0.05);
        holder = engine::find_first<SingleResposible>();
    }

    // Stays null when the lookup finds nothing, so each test asserts it before the first
    // dereference.
    SingleResposible* holder = nullptr;
};

TEST_F(SceneHolderTest, TheHolderCarriesTheMinimapSetAndTheEquipment) {
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->Map.routes);
    EXPECT_TRUE(holder->Map.MapRender);
    ASSERT_EQ(holder->Map.minimapCameras.size(), 3);
    const CharacterFireExtinguisher& kit = *holder->tpsExtingusher.extinguisher;
    EXPECT_TRUE(kit.Nuzzle);
    EXPECT_TRUE(kit.waterThrouger_Values);
    EXPECT_EQ(kit.Pipe_IK.size(), 2);
    EXPECT_EQ(kit.Grab_IK.size(), 2);
    EXPECT_TRUE(kit.Joystick);
    EXPECT_EQ(kit.Btn_cc_rotate.size(), 2);
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

// Runs the two helpers in the order play needs them: control goes to the on-foot character first,
// then the hose pose is put on that rig.
TEST_F(SceneHolderTest, TheSprayingPoseAndAChangeOfControlActOnTheRealRigs) {
    ASSERT_NE(holder, nullptr);
    engine::Ref<SingleResposible> ref(holder);
    auto& rigs = *PlayerBehaviourStatus::Instance;
    engine::SceneObject& spawn = engine::create_object("Spawn");
    spawn.transform().set_position({12, 0, -8});
    auto& controller = *GameplayController::instance;
    // switch_controller is a sequence spread over frames, so the controller has to run it and the
    // engine must be stepped before its effects can be checked.
    controller.start_sequence(switch_controller(0, engine::Ref<engine::Transform>(spawn.transform()), ref));
    e.run_seconds(2.2, 0.05);
    EXPECT_TRUE(rigs._Thirdperson.Characters->active_in_hierarchy());
    // Compares addresses: the minimap route must start at this very character's transform, not at
    // another one in the same place.
    EXPECT_EQ(holder->Map.routes->start.get(), &rigs._Thirdperson.Characters->transform());

    // No frame is stepped between this call and the checks below, so the pose must be complete
    // when the call returns, with the weights at exactly 1 and not part of the way through a
    // blend.
    set_hose_pose(ref, true, false);
    const CharacterFireExtinguisher& kit = *holder->tpsExtingusher.extinguisher;
    EXPECT_TRUE(kit.Nuzzle->active_self());
    for (const auto& ik : kit.Pipe_IK) EXPECT_EQ(ik->weight(), 1.0f);
    EXPECT_FALSE(vThirdPersonInput::canMove);
    EXPECT_TRUE(kit.Btn_cc_rotate[0]->active_self());
    EXPECT_TRUE(kit.Btn_cc_rotate[1]->active_self());
    EXPECT_FALSE(kit.Joystick->active_self());
    EXPECT_EQ(engine::console::count(engine::console::Level::Error), 0u);
}

}  // namespace
