/*
 * Runs the task operations of a level (poses, change of control, side action) and the marker
 * routine that picks among them, and checks the objects, constraint weights and console lines they
 * leave. TaskStage wires a holder to the rigs, the firefighter's gear, the minimap and a
 * controller that supplies the fade. Timed operations are sequences, which Runner hosts and marks
 * as done once they end normally. Tests clear the console after building the stage, then compare
 * its lines exactly, so the lines also prove the order of steps.
 */
#include "game/core/game_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"
#include "game/core/reach_me.h"
#include "game/core/single_resposible.h"
#include "game/world/v_third_person_input.h"
#include "kits/minimap/minimap.h"
#include "scenes/minimap_piece.h"
#include "support/console_lines.h"
#include "support/process_state.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vector3;
using Role = GameTask::ControllerState;

namespace {

// A dyadic frame, so sums of frames hit whole seconds exactly.
constexpr double kFrame = 0.125;

// Collects every info line since the last clear, in the order logged, so a test has to clear the
// console before the action it wants to compare.
std::vector<std::string> info_lines() {
    std::vector<std::string> out;
    for (const auto& l : engine::console::lines())
        if (l.level == engine::console::Level::Info) out.push_back(l.text);
    return out;
}

using testing_support::error_count;

// Runs a sequence on its own host and records when it ends.
struct Runner : engine::Component {
    bool done = false;
    // Taken by value, so the coroutine frame keeps the awaited sequence alive across its waits.
    engine::Sequence run(engine::Sequence s) {
        co_await s;
        // Reached only when the awaited sequence ends normally. If it raises, the exception leaves
        // through the line above and the flag stays false, which is how tests tell an aborted
        // sequence from a finished one.
        done = true;
    }
};

// The concrete task holder the scene would use (ReachMe adds only the marker).
struct Tasks : TaskHolder {};

// A gameplay scene reduced to what the task operations touch: the rigs (firefighter, three trucks, one
// helicopter), a real controller with its fade animator (its object off, so only the fade step is used),
// the minimap set from its scene piece and the firefighter's equipment.
struct TaskStage {
    testing_support::FreshProcess fresh;  // first: made before the engine, gone after it
    engine::Engine e;
    PlayerBehaviourStatus* rigs = nullptr;
    engine::Animator* fade = nullptr;
    SingleResposible* holder = nullptr;
    CharacterFireExtinguisher* gear = nullptr;
    Tasks* tasks = nullptr;
    Runner* runner = nullptr;
    SceneObject* spawn = nullptr;
    std::vector<SceneObject*> trucks;
    SceneObject *firefighter = nullptr, *heli = nullptr;

    TaskStage() {
        // Rig parts start switched off, so whatever is on later was put on by the test or by the
        // operation under test.
        auto off = [](const std::string& name) {
            SceneObject& o = engine::create_object(name);
            o.set_active(false);
            return &o;
        };
        rigs = &engine::create_object("Rigs").add_component<PlayerBehaviourStatus>();
        for (int i = 0; i < 3; ++i) {
            trucks.push_back(off("Truck" + std::to_string(i)));
            rigs->_Truck.Trucks.push_back(trucks.back()->ref());
        }
        rigs->_Truck.Camera = off("TruckCamera")->ref();
        rigs->_Truck.UI = off("TruckUI")->ref();
        heli = off("Heli");
        rigs->_helicopter.helicopter.push_back(heli->ref());
        rigs->_helicopter.Camera = off("HeliCamera")->ref();
        rigs->_helicopter.UI = off("HeliUI")->ref();
        firefighter = off("Firefighter");
        rigs->_Thirdperson.Characters = firefighter->ref();
        rigs->_Thirdperson.Camera = off("FirefighterCamera")->ref();
        rigs->_Thirdperson.UI = off("FirefighterUI")->ref();

        auto& controller = off("GameplayController")->add_component<GameplayController>();
        fade = &engine::create_object("Fade").add_component<engine::Animator>();
        controller._anim_ScreenFadding = *fade;
        // The static is shared by the whole process, so every stage replaces it with its own
        // controller before any fade runs.
        GameplayController::instance = Ref<GameplayController>(controller);

        SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
        holder = &engine::create_object("Holder").add_component<SingleResposible>();
        holder->Map = scenes::build_minimap(canvas);

        gear = &engine::create_object("Gear").add_component<CharacterFireExtinguisher>();
        gear->Nuzzle = off("Nozzle")->ref();
        SceneObject& hands = engine::create_object("Hands");
        // Two constraints per pose, all on one object. Tests compare both weights, so a loop that
        // stops after the first is noticed.
        for (int i = 0; i < 2; ++i) {
            gear->Pipe_IK.push_back(hands.add_component<engine::TwoBoneIKConstraint>());
            gear->Grab_IK.push_back(hands.add_component<engine::TwoBoneIKConstraint>());
        }
        gear->Joystick = engine::create_object("Joystick").ref();
        gear->Btn_cc_rotate.push_back(off("RotateRight")->ref());
        gear->Btn_cc_rotate.push_back(off("RotateLeft")->ref());
        holder->tpsExtingusher.extinguisher = *gear;

        tasks = &engine::create_object("Tasks").add_component<Tasks>();
        tasks->resposible = *holder;
        runner = &engine::create_object("Runner").add_component<Runner>();
        spawn = &engine::create_object("Spawn");
        // Away from the origin, where new objects start, so a rig found here must have been moved.
        spawn->transform().set_position({12, 0, -7});
        spawn->transform().set_euler_angles({0, 90, 0});
        e.step(kFrame);  // the rig switcher takes its Instance slot
    }

    void seconds(double s) { e.run_seconds(s, kFrame); }
    bool fading() const { return fade->get_bool("isfadding"); }
    // Returns the weights in list order. The references are followed without a check, so all of
    // them must be alive.
    std::vector<float> weights(const engine::Array<Ref<engine::TwoBoneIKConstraint>>& iks) const {
        std::vector<float> out;
        for (const auto& ik : iks) out.push_back(ik->weight());
        return out;
    }
    void set_weights(engine::Array<Ref<engine::TwoBoneIKConstraint>>& iks, float w) {
        for (auto& ik : iks) ik->set_weight(w);
    }
    // The objects of every rig that are on, by name.
    std::vector<std::string> rigs_on() const {
        // The names are tried in a fixed order, with each rig ahead of its camera and UI. Expected
        // lists must use the same order, and their first entry is the rig object itself.
        std::vector<std::string> out;
        for (const char* name : {"Truck0", "Truck1", "Truck2", "TruckCamera", "TruckUI", "Heli", "HeliCamera",
                                 "HeliUI", "Firefighter", "FirefighterCamera", "FirefighterUI"})
            if (e.find_object(name)->active_self()) out.push_back(name);
        return out;
    }
};

// --- The minimap set -------------------------------------------------------------------------------------

TEST(MinimapPiece, BuildsOneCameraPerRoleInRoleOrderAndAMinimapOnTheCanvas) {
    // Needs no rigs or gear, so it makes a bare engine of its own and clears the console for the
    // error count at the end.
    engine::Engine e;
    engine::console::clear();
    SceneObject& canvas = engine::ui::create_canvas("Canvas").object();
    scenes::MinimapOptions o;
    for (int i = 0; i < 3; ++i)
        o.targets[static_cast<size_t>(i)] = engine::create_object("Rig" + std::to_string(i)).transform();
    const MiniMap map = scenes::build_minimap(canvas, o);

    // Stops the test here on a wrong count, since the loop below indexes the array.
    ASSERT_EQ(map.minimapCameras.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(map.minimapCameras[i]->target, o.targets[static_cast<size_t>(i)]);
        EXPECT_EQ(map.minimapCameras[i]->size, o.view_sizes[static_cast<size_t>(i)]);
    }
    ASSERT_TRUE(map.routes.alive());
    // The route starts with both ends empty. A change of control later sets its start to the rig
    // that takes over.
    EXPECT_FALSE(map.routes->start.alive());
    EXPECT_FALSE(map.routes->destination.alive());
    ASSERT_TRUE(map.MapRender.alive());
    EXPECT_EQ(map.MapRender->object().transform().parent(), &canvas.transform());
    EXPECT_EQ(map.MapRender->route(), map.routes);
    // The camera at index 0, the third person role's, is shown until a role change picks another.
    EXPECT_EQ(map.MapRender->current_camera(), map.minimapCameras[0]);
    e.step(kFrame);
    EXPECT_TRUE(map.MapRender->visible());
    EXPECT_EQ(error_count(), 0u);
}

// --- Hose and grab poses ----------------------------------------------------------------------------------

TEST(TaskHolderPoses, HosePoseSetsNozzleWeightsMovementSwitchRotateButtonsAndStick) {
    struct Case {
        bool active;
        bool can_move;
        bool use_default;  // call with one argument
    };
    const std::vector<Case> cases = {
        {true, false, false},  {true, true, false}, {false, true, false},
        {false, false, false}, {true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "active " << c.active << " canMove " << c.can_move << " default " << c.use_default);
        TaskStage s;
        // Start from the opposite of every expected value, so each one must be written.
        s.gear->Nuzzle->set_active(!c.active);
        // 0.5 is a value neither pose writes, since they set 0 or 1, so it marks a weight that was
        // left alone.
        s.set_weights(s.gear->Pipe_IK, 0.5f);
        s.set_weights(s.gear->Grab_IK, 0.5f);
        // A static that carries over from one stage to the next, so it is set before the call and
        // not assumed.
        vThirdPersonInput::canMove = !c.can_move;
        // The rotate buttons are expected to end opposite to can_move, so their starting state
        // equals it. The stick is the other way round.
        s.gear->Btn_cc_rotate[0]->set_active(c.can_move);
        s.gear->Btn_cc_rotate[1]->set_active(c.can_move);
        s.gear->Joystick->set_active(!c.can_move);
        engine::console::clear();

        GameTask& task = *s.tasks;
        if (c.use_default)
            task.character_Extingushing(c.active);
        else
            task.character_Extingushing(c.active, c.can_move);

        // Worked example: active with can_move false gives weights of 1, the nozzle on, both
        // rotate buttons on and the stick off, for a firefighter who stands and turns while
        // spraying.
        const float w = c.active ? 1.0f : 0.0f;
        EXPECT_EQ(s.gear->Nuzzle->active_self(), c.active);
        EXPECT_EQ(s.weights(s.gear->Pipe_IK), (std::vector<float>{w, w}));
        EXPECT_EQ(vThirdPersonInput::canMove, c.can_move);
        EXPECT_EQ(s.gear->Btn_cc_rotate[0]->active_self(), !c.can_move);
        EXPECT_EQ(s.gear->Btn_cc_rotate[1]->active_self(), !c.can_move);
        EXPECT_EQ(s.gear->Joystick->active_self(), c.can_move);
        EXPECT_EQ(s.weights(s.gear->Grab_IK), (std::vector<float>{0.5f, 0.5f}));
        // The same line is written whether the pipe is taken up or put down, so it does not tell
        // the two apart.
        EXPECT_EQ(info_lines(), std::vector<std::string>{"PickUp Pipe"});
    }
}

TEST(TaskHolderPoses, GrabPoseSetsOnlyTheGrabWeights) {
    TaskStage s;
    s.set_weights(s.gear->Pipe_IK, 0.5f);
    // Set to false on purpose: the grab pose must leave the movement switch as it found it, unlike
    // the hose pose.
    vThirdPersonInput::canMove = false;
    engine::console::clear();
    GameTask& task = *s.tasks;

    task.Pickup_Object(true);
    EXPECT_EQ(s.weights(s.gear->Grab_IK), (std::vector<float>{1, 1}));
    task.Pickup_Object(false);
    EXPECT_EQ(s.weights(s.gear->Grab_IK), (std::vector<float>{0, 0}));
    EXPECT_FALSE(vThirdPersonInput::canMove);
    EXPECT_EQ(s.weights(s.gear->Pipe_IK), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_FALSE(s.gear->Nuzzle->active_self());
    // Unlike the hose pose, the grab pose writes no console line.
    EXPECT_TRUE(info_lines().empty());
}

TEST(TaskHolderPoses, AMissingPieceStopsThePoseWhereItIsAndKeepsEarlierSteps) {
    {
        // One rotate button: nozzle, weights and the switch are written, the stick is never reached.
        TaskStage s;
        // The pose indexes two rotate buttons, so with one left it raises at the second, after the
        // nozzle, the weights and the movement switch.
        s.gear->Btn_cc_rotate.resize(1);
        // With can_move false a completed pose would switch the stick off, so finding it still on
        // proves that this step was not reached.
        s.gear->Joystick->set_active(true);
        EXPECT_THROW(s.tasks->character_Extingushing(true, false), engine::MissingReference);
        EXPECT_TRUE(s.gear->Nuzzle->active_self());
        EXPECT_EQ(s.weights(s.gear->Pipe_IK), (std::vector<float>{1, 1}));
        EXPECT_FALSE(vThirdPersonInput::canMove);
        EXPECT_TRUE(s.gear->Joystick->active_self());
    }
    {
        // No holder: the line is written first, then the operation raises.
        TaskStage s;
        s.tasks->resposible = nullptr;
        engine::console::clear();
        EXPECT_THROW(s.tasks->character_Extingushing(false), engine::MissingReference);
        EXPECT_EQ(info_lines(), std::vector<std::string>{"PickUp Pipe"});
        // The grab pose goes through the same holder and raises as well.
        EXPECT_THROW(s.tasks->Pickup_Object(true), engine::MissingReference);
    }
}

// --- Change of control ------------------------------------------------------------------------------------

TEST(TaskHolderChangeOfControl, EachRoleSwitchesBetweenTwoFadeStepsWithItsLinesAndMinimap) {
    struct Case {
        Role state;
        int truck_selection;
        std::vector<std::string> on;  // rig objects on afterwards
        std::vector<std::string> lines;
        int camera;  // minimap camera shown; -1: unchanged
    };
    // A truck is picked by the stored selection, but the minimap camera goes by role, so trucks 1
    // and 2 both show camera 1. The last row passes a value with no branch of its own: every rig
    // still goes off and both fade steps still run, but no rig comes on and the minimap keeps its
    // camera and start.
    const std::vector<Case> cases = {
        {Role::thirdperson,
         0,
         {"Firefighter", "FirefighterCamera", "FirefighterUI"},
         {"Change Controller", "ThridPerson"},
         0},
        {Role::truck, 1, {"Truck1", "TruckCamera", "TruckUI"}, {"Change Controller", "Truck"}, 1},
        {Role::truck, 2, {"Truck2", "TruckCamera", "TruckUI"}, {"Change Controller", "Truck"}, 1},
        {Role::helicopter, 0, {"Heli", "HeliCamera", "HeliUI"}, {"Change Controller"}, 2},
        {static_cast<Role>(3), 1, {}, {"Change Controller"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "state " << static_cast<int>(c.state) << " truck " << c.truck_selection);
        TaskStage s;
        // The truck branch reads its index from the store, so the selection has to be there before
        // the switch happens.
        s.e.store().set(GameConstant::SelectedTruckSelection, c.truck_selection);
        // Something on before the switch, to see ResetAll take it off at the fade's end.
        s.firefighter->set_active(true);
        s.trucks[static_cast<size_t>(c.truck_selection)]->set_active(true);
        auto& map = s.holder->Map;
        const Ref<kits::minimap::MinimapCamera> camera_before = map.MapRender->current_camera();
        // Kept for the row without a role, which must leave both the route and the camera
        // untouched.
        const Ref<engine::Transform> start_before = map.routes->start;
        engine::console::clear();

        GameTask& task = *s.tasks;
        s.runner->start_sequence(s.runner->run(task.changePlayerBehaviour(c.state, s.spawn->transform())));
        // Starting the sequence runs it up to its first wait, so the line and the fade are already
        // there before any frame has been stepped.
        EXPECT_EQ(info_lines(), std::vector<std::string>{"Change Controller"});
        EXPECT_TRUE(s.fading());
        s.seconds(0.875);
        EXPECT_TRUE(s.firefighter->active_self()) << "nothing is switched during the first fade step";

        s.seconds(kFrame);  // 1 s: every rig off, the role on, the fade back begun
        EXPECT_EQ(s.rigs_on(), c.on);
        // Compared again after the switch: the truck and third person roles add a line of their
        // own, the helicopter adds none.
        EXPECT_EQ(info_lines(), c.lines);
        EXPECT_FALSE(s.fading());
        if (c.camera >= 0) {
            // The first expected name is the rig that took over, so position and route are checked
            // against that object and not its camera or UI.
            SceneObject& rig = *s.e.find_object(c.on.front());
            EXPECT_EQ(rig.transform().position(), (Vector3{12, 0, -7}));
            EXPECT_EQ(map.routes->start, Ref<engine::Transform>(rig.transform()));
            EXPECT_EQ(map.MapRender->current_camera(), map.minimapCameras[c.camera]);
        } else {
            EXPECT_EQ(map.routes->start, start_before);
            EXPECT_EQ(map.MapRender->current_camera(), camera_before);
        }

        s.seconds(0.875);
        // 1.875 s after the start, still inside the second fade step; the sequence ends on the
        // next frame.
        EXPECT_FALSE(s.runner->done);
        s.seconds(kFrame);  // 2 s
        EXPECT_TRUE(s.runner->done);
        EXPECT_EQ(error_count(), 0u);
    }
}

TEST(TaskHolderChangeOfControl, AShortCameraArrayEndsTheSwitchBeforeTheTruckLineAndTheFadeBack) {
    TaskStage s;
    // Leaves camera 0 alone, while the truck role asks for index 1 and raises there.
    s.holder->Map.minimapCameras.resize(1);
    engine::console::clear();
    s.runner->start_sequence(
        s.runner->run(s.tasks->changePlayerBehaviour(Role::truck, s.spawn->transform())));
    s.seconds(3.0);
    // The exception travels through Runner::run, so the flag is never set even after three
    // seconds, longer than the two a full switch takes.
    EXPECT_FALSE(s.runner->done);
    EXPECT_EQ(error_count(), 1u);
    // The truck is on and the route points at it; the line after the minimap and the fade back never come.
    EXPECT_TRUE(s.trucks[0]->active_self());
    // The order inside the switch is truck on, route start, camera, console line, fade back. The
    // steps before the camera keep their effect.
    EXPECT_EQ(s.holder->Map.routes->start, Ref<engine::Transform>(s.trucks[0]->transform()));
    EXPECT_EQ(info_lines(), std::vector<std::string>{"Change Controller"});
    // The fade back belongs to the part that was cut off, so the screen stays faded.
    EXPECT_TRUE(s.fading());
    EXPECT_EQ(s.e.running_sequence_count(), 0u);
}

// --- Side action ------------------------------------------------------------------------------------------

TEST(TaskHolderSideAction, OnlyALiveSceneObjectIsActedOnAndEveryRigGoesOffFirst) {
    enum class Kind { Nothing, Destroyed, Component };
    for (Kind kind : {Kind::Nothing, Kind::Destroyed, Kind::Component}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TaskStage s;
        // A rig is on beforehand, so the empty list checked below proves that the action switches
        // rigs off even when it refuses its target.
        s.firefighter->set_active(true);
        SceneObject& gone = engine::create_object("Gone");
        SceneObject& other = engine::create_object("Other");
        SideActionTarget target;
        if (kind == Kind::Destroyed) {
            // The target is filled while the object is alive and the object is destroyed
            // afterwards, so it holds a reference to something gone rather than nothing at all.
            target = gone.ref();
            engine::destroy(gone);
        } else if (kind == Kind::Component) {
            // The component is alive, but a component is not a scene object, so the action refuses
            // it and its owner stays on.
            target = Ref<engine::Component>(other.transform());
        }
        GameTask& task = *s.tasks;
        s.runner->start_sequence(s.runner->run(task.SideAction_Object(target, 5)));
        // Checked without stepping a frame: a refused target skips the five second wait
        // altogether.
        EXPECT_TRUE(s.runner->done) << "refused objects end the action at once";
        EXPECT_TRUE(s.rigs_on().empty());
        EXPECT_TRUE(other.active_self());
        EXPECT_EQ(error_count(), 0u);
    }
}

TEST(TaskHolderSideAction, ALiveObjectIsOffAtOnceAndOffAgainAfterTheTime) {
    TaskStage s;
    SceneObject& obj = engine::create_object("Ladder");
    GameTask& task = *s.tasks;
    s.runner->start_sequence(s.runner->run(task.SideAction_Object(obj.ref(), 5)));
    // The first switch happens while the sequence is being started, before any frame.
    EXPECT_FALSE(obj.active_self());
    s.seconds(2.0);
    obj.set_active(true);  // something else switches it on meanwhile; the second step takes it off again
    // 2.0 plus 2.875 makes 4.875 s, one frame short of five, so the object that was switched back
    // on is still on.
    s.seconds(2.875);
    EXPECT_TRUE(obj.active_self());
    EXPECT_FALSE(s.runner->done);
    s.seconds(kFrame);  // 5 s
    EXPECT_FALSE(obj.active_self());
    EXPECT_TRUE(s.runner->done);
}

TEST(TaskHolderSideAction, AnObjectDestroyedDuringTheWaitEndsTheActionWithOneErrorLine) {
    TaskStage s;
    SceneObject& obj = engine::create_object("Crate");
    s.runner->start_sequence(s.runner->run(s.tasks->SideAction_Object(obj.ref(), 1)));
    // The first switch has already run and the sequence is in its one second wait, so it is the
    // second switch that meets the destroyed object.
    engine::destroy(obj);
    s.seconds(2.0);
    // The wait ended a second ago. The flag is still false because the second switch raised and
    // that ended the awaiting sequence too.
    EXPECT_FALSE(s.runner->done);
    EXPECT_EQ(error_count(), 1u);
    EXPECT_EQ(s.e.running_sequence_count(), 0u);
}

// --- The marker's task routine ----------------------------------------------------------------------------

TEST(ReachMeTask, DoTaskPerformsEachActionThroughTheTaskOperations) {
    using PlayerAction::Actions;
    struct Case {
        Actions task;
        std::vector<std::string> lines;  // by the end
        // Zero marks a routine that never waits. Two seconds are the two fade steps of a change of
        // control, and five are the side action's wait.
        double seconds;                  // how long the routine runs
    };
    // The truck row logs a line of its own before the change of control begins. The store holds no
    // selection here, so truck 0 is the one that comes on.
    const std::vector<Case> cases = {
        {Actions::Truck, {"Task Working", "Truck Active", "Change Controller", "Truck"}, 2},
        {Actions::ThirdPerson, {"Task Working", "Change Controller", "ThridPerson"}, 2},
        {Actions::Helicopter, {"Task Working", "Change Controller"}, 2},
        {Actions::Pickup_Object, {"Task Working"}, 0},
        {Actions::Drop_Object, {"Task Working"}, 0},
        {Actions::Fire_Extingush, {"Task Working", "PickUp Pipe"}, 0},
        {Actions::pipe_holding, {"Task Working", "PickUp Pipe"}, 0},
        {Actions::Drop_Pipe, {"Task Working", "PickUp Pipe"}, 0},
        {Actions::SideAction, {"Task Working"}, 5},
        {Actions::Just_Reach, {"Task Working"}, 0},
        {Actions::Do_nothing, {"Task Working"}, 0},
        {Actions::ClimbUp, {"Task Working"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.task));
        TaskStage s;
        SceneObject& side = engine::create_object("SideObject");
        // A bare component without a ring or pointer is enough, because the task routine is
        // started directly and the reach sequence is not run.
        auto& marker = engine::create_object("Marker").add_component<ReachMe>();
        marker.resposible = *s.holder;
        marker.Task = c.task;
        marker.NextSpawnPosition = s.spawn->transform();
        marker.SideAction_Object = side.ref();
        // The truck and third person tasks have to overwrite this value, while the tasks without
        // an operation must leave it in place.
        marker.state = Role::helicopter;
        s.set_weights(s.gear->Pipe_IK, 0.5f);
        s.set_weights(s.gear->Grab_IK, 0.5f);
        vThirdPersonInput::canMove = true;
        engine::console::clear();

        // Started by name, so the assertion also fails if the component does not know a routine
        // called DoTask.
        ASSERT_TRUE(marker.start_sequence("DoTask"));
        if (c.seconds == 0) {
            EXPECT_EQ(s.e.running_sequence_count(), 0u) << "ends in the same frame";
        } else {
            // Checks the duration from both sides: for two seconds, still running at 1.875 s and
            // gone one frame later.
            s.seconds(c.seconds - kFrame);
            EXPECT_EQ(s.e.running_sequence_count(), 1u);
            s.seconds(kFrame);
            EXPECT_EQ(s.e.running_sequence_count(), 0u);
        }
        EXPECT_EQ(info_lines(), c.lines);
        EXPECT_EQ(error_count(), 0u);

        const std::vector<float> half{0.5f, 0.5f}, one{1, 1}, zero{0, 0};
        switch (c.task) {
            case Actions::Truck:
                EXPECT_EQ(marker.state, Role::truck);
                EXPECT_TRUE(s.trucks[0]->active_self());
                break;
            case Actions::ThirdPerson:
                EXPECT_EQ(marker.state, Role::thirdperson);
                EXPECT_TRUE(s.firefighter->active_self());
                break;
            case Actions::Helicopter:
                EXPECT_EQ(marker.state, Role::helicopter);
                EXPECT_TRUE(s.heli->active_self());
                break;
            case Actions::Pickup_Object:
                EXPECT_EQ(s.weights(s.gear->Grab_IK), one);
                break;
            case Actions::Drop_Object:
                EXPECT_EQ(s.weights(s.gear->Grab_IK), zero);
                break;
            // Fire_Extingush and pipe_holding use the same hose pose and log the same line. They
            // differ in the movement switch, which the first turns off and the second leaves on.
            case Actions::Fire_Extingush:
                EXPECT_EQ(s.weights(s.gear->Pipe_IK), one);
                EXPECT_FALSE(vThirdPersonInput::canMove);
                break;
            case Actions::pipe_holding:
                EXPECT_EQ(s.weights(s.gear->Pipe_IK), one);
                EXPECT_TRUE(vThirdPersonInput::canMove);
                break;
            // The hose pose again, with the pipe put down: weights go to 0, and movement must be
            // allowed afterwards.
            case Actions::Drop_Pipe:
                EXPECT_EQ(s.weights(s.gear->Pipe_IK), zero);
                EXPECT_TRUE(vThirdPersonInput::canMove);
                break;
            // Five seconds have passed, so both switches of the side action are done and the
            // object must be off.
            case Actions::SideAction:
                EXPECT_FALSE(side.active_self());
                break;
            // Just_Reach, Do_nothing and ClimbUp land here. They log the opening line and change
            // nothing, so every value must equal what was set up before the routine started.
            default:
                EXPECT_EQ(s.weights(s.gear->Pipe_IK), half);
                EXPECT_EQ(s.weights(s.gear->Grab_IK), half);
                EXPECT_TRUE(side.active_self());
                EXPECT_EQ(marker.state, Role::helicopter);
                break;
        }
    }
}

}  // namespace
