/*
 * Runs the same pattern twice, a truck leg, a leg on foot and a water phase, with the hose put
 * away in between.
 */
#include "game/missions/level_4.h"

#include "engine/core/console.h"

void Level_4::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_4::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    resposible->Map.MapRender->object().set_active(true);
    state = ControllerState::truck;
    co_await changeControl(ControllerState::truck, Objectives.Positions[0]);
    // Comes on only after the first control change has finished, and before the first instruction
    // is typed.
    Objectives.FirstActiveObject->set_active(true);
    co_await Objective(0);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    character_Pipe(true, false);
    co_await engine::wait_seconds(1.0);
    PipeRender[0]->set_enabled(true);
    co_await WaterValuesHandler();
    PipeRender[0]->set_enabled(false);
    // Undoes the first phase's pose and gives walking back; the later character_Pipe(true, false)
    // locks it again for the second phase.
    character_Pipe(false, true);
    co_await engine::wait_seconds(1.0);
    co_await ObjectiveAs(ControllerState::truck, 2);
    co_await ObjectiveAs(ControllerState::thirdperson, 3);
    character_Pipe(true, false);
    co_await engine::wait_seconds(1.0);
    PipeRender[1]->set_enabled(true);
    co_await WaterValuesHandler();
    engine::console::info("LevelCompleted");
    Completed();
}
