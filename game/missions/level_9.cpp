/*
 * Chains three legs to a water phase, puts the hose away, and finishes with a walk and a drive.
 */
#include "game/missions/level_9.h"

void Level_9::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_9::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    resposible->Map.MapRender->object().set_active(true);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[0]);
    Objectives.FirstActiveObject->set_active(true);
    co_await Objective(0);
    co_await ObjectiveAs(ControllerState::truck, 1);
    co_await ObjectiveAs(ControllerState::thirdperson, 2);
    character_Pipe(true, false);
    co_await engine::wait_seconds(1.0);
    PipeRender[0]->set_enabled(true);
    co_await WaterValuesHandler();
    // Walking was locked for the water phase, and objective 3 is reached on foot, so it must be
    // unlocked here.
    character_Pipe(false, true);
    PipeRender[0]->set_enabled(false);
    co_await Objective(3);
    state = ControllerState::truck;
    // Objective 4 starts from Positions[3]; ObjectiveAs with index 4 would read Positions[4], past
    // the end of a four-entry array.
    co_await changeControl(ControllerState::truck, Objectives.Positions[3]);
    co_await Objective(4);
    Completed();
}
