#include "game/core/reach_me.h"

#include <utility>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "game/core/gameplay_controller.h"
#include "game/world/target_indicator.h"

ENGINE_METHOD_TABLE(ReachMe) {
    t.sequence("CollisionDetect", &ReachMe::CollisionDetect);
    t.sequence("DoTask", &ReachMe::DoTask);
}

void ReachMe::set_reached_objects(engine::Array<engine::Ref<engine::SceneObject>> after,
                                  engine::Array<engine::Ref<engine::SceneObject>> disable) {
    AfterReachedObj = std::move(after);
    DisActiveReachedObj = std::move(disable);
}

void ReachMe::on_trigger_enter(engine::Collider& other) {
    if (other.object().name() == "Detector") return;
    start_sequence(CollisionDetect());
}

void ReachMe::on_frame() {
    if (engine::input().key_down(engine::Key::Backspace) && object().active_in_hierarchy())
        start_sequence(CollisionDetect());
}

engine::Sequence ReachMe::CollisionDetect() {
    // First, so a level waiting on this marker goes on while the fades below still run.
    isReached = true;
    transform().child(0).object().set_active(false);
    if (auto* indicator = get_component<TargetIndicator>()) indicator->set_enabled(false);
    co_await GameplayController::instance->ScreenFadHandling(true);
    // By checked index: an object switched on here runs game code, which could change these arrays.
    for (int i = 0; i < AfterReachedObj.size(); ++i) AfterReachedObj[i]->set_active(true);
    for (int i = 0; i < DisActiveReachedObj.size(); ++i) DisActiveReachedObj[i]->set_active(false);
    co_await GameplayController::instance->ScreenFadHandling(false);
    // Ends this sequence and every other reached sequence of the marker: the engine lets the running one
    // return before it drops it.
    object().set_active(false);
}

engine::Sequence ReachMe::DoTask() {
    using PlayerAction::Actions;
    engine::console::info("Task Working");
    // Through the base, so the inherited operations are reached by their virtual slots (the field
    // SideAction_Object hides the operation's name here).
    GameTask& task = *this;
    switch (Task) {
        case Actions::Truck:
            engine::console::info("Truck Active");
            state = ControllerState::truck;
            co_await task.changePlayerBehaviour(ControllerState::truck, NextSpawnPosition);
            break;
        case Actions::ThirdPerson:
            state = ControllerState::thirdperson;
            co_await task.changePlayerBehaviour(ControllerState::thirdperson, NextSpawnPosition);
            break;
        case Actions::Helicopter:
            state = ControllerState::helicopter;
            co_await task.changePlayerBehaviour(ControllerState::helicopter, NextSpawnPosition);
            break;
        case Actions::Pickup_Object:
            task.Pickup_Object(true);
            break;
        case Actions::Drop_Object:
            task.Pickup_Object(false);
            break;
        case Actions::Fire_Extingush:
            task.character_Extingushing(true, false);
            break;
        case Actions::pipe_holding:
            task.character_Extingushing(true, true);
            break;
        case Actions::Drop_Pipe:
            task.character_Extingushing(false, true);
            break;
        case Actions::SideAction:
            co_await task.SideAction_Object(SideAction_Object, 5);
            break;
        case Actions::Just_Reach:
        case Actions::Do_nothing:
        case Actions::ClimbUp:
            break;
    }
}
