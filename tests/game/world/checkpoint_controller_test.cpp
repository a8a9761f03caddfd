/*
 * Plays a three-checkpoint course by moving a probe into trigger spheres, and checks which
 * checkpoint is shown, which one has a listener and where the arrow points. The fixture fills in
 * the controller while its object is inactive and switches it on last, so the tests begin with
 * checkpoint 0 current. From there fly_through moves the probe in and out and reads the result
 * from the console, while the tests compare the state left behind.
 */
#include "game/world/checkpoint_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/world/checkpoint.h"
#include "game/world/look_at_target_controller.h"
#include "support/engine_fixture.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Three checkpoints 20 m apart along x, each a 2 m trigger sphere, an arrow, the course, and a small
// kinematic probe parked away from them that a test moves into a checkpoint to enter it.
class CourseTest : public testing_support::EngineTest {
  protected:
    CourseTest() {
        SceneObject& course = engine::create_object("Course");
        // The controller's start needs the list and the arrow, so its object stays inactive until
        // both are filled in.
        course.set_active(false);
        controller_ = &course.add_component<CheckpointController>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& o = engine::create_object("Checkpoint_" + std::to_string(i + 1));
            o.transform().set_position({20.0f * static_cast<float>(i), 10, 0});
            o.add_component<engine::SphereCollider>(2.0f).set_trigger(true);
            checkpoints_.push_back(&o.add_component<Checkpoint>());
            controller_->CheckpointsList.push_back(*checkpoints_.back());
        }
        arrow_ = &engine::create_object("Arrow").add_component<LookAtTargetController>();
        controller_->Arrow = *arrow_;
        probe_ = &engine::create_object("Probe");
        // The checkpoints sit at y = 10 with radius 2, so the probe of radius 0.5 is 60 m below
        // them and touches none.
        probe_->transform().set_position({0, -50, 0});
        probe_->add_component<engine::Rigidbody>().set_kinematic(true);
        probe_->add_component<engine::SphereCollider>(0.5f);
        course.set_active(true);
        frames();
    }

    void frames(int n = 3) { engine_.run_frames(n, 0.02); }
    // Into checkpoint i and out again; returns the "Activate" lines written meanwhile.
    std::size_t fly_through(int i) {
        engine::console::clear();
        probe_->transform().set_position(checkpoints_[static_cast<std::size_t>(i)]->transform().position());
        frames();
        // The probe has to leave, or the next call for the same checkpoint would find it already
        // inside and raise no new entry.
        probe_->transform().set_position({0, -50, 0});
        frames();
        std::size_t n = 0;
        for (auto& l : engine::console::lines()) n += l.text == "Activate";
        return n;
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (auto* c : checkpoints_) out.push_back(c->object().active_self());
        return out;
    }
    int listeners(int i) const {
        return static_cast<int>(checkpoints_[static_cast<std::size_t>(i)]->CheckpointActivated.size());
    }

    CheckpointController* controller_ = nullptr;
    std::vector<Checkpoint*> checkpoints_;
    LookAtTargetController* arrow_ = nullptr;
    SceneObject* probe_ = nullptr;
};

TEST_F(CourseTest, OnlyTheCurrentOneIsShownAndListenedTo) {
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(controller_->CheckpointId, 0);
    EXPECT_EQ(arrow_->Target.get(), &checkpoints_[0]->transform());
    EXPECT_EQ(listeners(0), 1);

    struct Step {
        int enter;
        std::size_t activates;
        std::vector<bool> shown;
        int id;
    };
    // The steps share one course and build on each other, so their order matters: entering 1 first
    // changes nothing, 0 then makes 1 current, and now 1 counts and makes 2 current.
    const std::vector<Step> course = {
        {1, 0, {true, false, false}, 0},  // a hidden one is not there to enter
        {0, 1, {false, true, false}, 1},
        {1, 1, {false, false, true}, 2},
    };
    for (const Step& s : course) {
        SCOPED_TRACE(s.enter);
        EXPECT_EQ(fly_through(s.enter), s.activates);
        EXPECT_EQ(shown(), s.shown);
        EXPECT_EQ(controller_->CheckpointId, s.id);
        EXPECT_EQ(arrow_->Target.get(), &checkpoints_[static_cast<std::size_t>(s.id)]->transform());
        // The subscription moves along with the current checkpoint; a listener left behind on a
        // passed one would let it advance the course again.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(listeners(i), i == s.id ? 1 : 0);
    }
    EXPECT_TRUE(errors().empty());
}

// Finishing leaves CheckpointId at 3, one past the last index, and with no listener left on the
// last checkpoint later entries cannot move it.
TEST_F(CourseTest, TheLastOneHidesItselfAndTheArrowAndAfterwardsNothingHappens) {
    fly_through(0);
    fly_through(1);
    EXPECT_EQ(fly_through(2), 1u);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(arrow_->object().active_self());
    EXPECT_EQ(listeners(2), 0);

    // Shown again by someone else: every entry still writes its line, but the course has ended.
    for (auto* c : checkpoints_) c->object().set_active(true);
    EXPECT_EQ(fly_through(2), 1u);
    EXPECT_EQ(fly_through(0), 1u);
    EXPECT_EQ(controller_->CheckpointId, 3);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(arrow_->object().active_self());
    EXPECT_TRUE(errors().empty());
}

// Checkpoint 2 has no listener while 0 is current, so entering it neither advances the course nor
// hides it.
TEST_F(CourseTest, AShownCheckpointThatIsNotCurrentOnlyWritesItsLine) {
    checkpoints_[2]->object().set_active(true);
    EXPECT_EQ(fly_through(2), 1u);
    EXPECT_EQ(controller_->CheckpointId, 0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}));
}

TEST_F(CourseTest, AnEmptyCourseDoesNothingAndAMissingArrowEndsTheStart) {
    SceneObject& empty = engine::create_object("Empty");
    auto& none = empty.add_component<CheckpointController>();
    frames(1);
    EXPECT_FALSE(none.CurrentCheckpoint);
    EXPECT_TRUE(errors().empty());

    SceneObject& lone = engine::create_object("Lone");
    lone.set_active(false);
    auto& broken = lone.add_component<CheckpointController>();
    // The fixture's course stands at checkpoint 0, so checkpoint 1 is hidden at this point and
    // would be seen to turn on.
    broken.CheckpointsList.push_back(*checkpoints_[1]);
    lone.set_active(true);
    frames(1);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_FALSE(checkpoints_[1]->object().active_self()) << "ended before switching it on";
}

}  // namespace
