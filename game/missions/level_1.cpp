/*
 * Plays the opening cut-scene unless it was skipped, then chains legs, hose poses and one water
 * phase, ending with a truck leg.
 */
#include "game/missions/level_1.h"

void Level_1::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_1::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    resposible->Map.MapRender->object().set_active(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 0);
    co_await ObjectiveAs(ControllerState::truck, 1);
    co_await ObjectiveAs(ControllerState::thirdperson, 2);
    character_Pipe(true, true);
    co_await Objective(3);
    character_Pipe(true, false);
    co_await WaterValuesHandler();
    character_Pipe(false, true);
    WaterPipe->set_active(false);
    Fire->set_active(false);
    co_await Objective(4);
    state = ControllerState::truck;
    // Written out because objective 5 starts from Positions[4]: ObjectiveAs with index 5 would
    // read Positions[5], past the end of a five-entry array.
    co_await changeControl(ControllerState::truck, Objectives.Positions[4]);
    co_await Objective(5);
    Completed();
}
