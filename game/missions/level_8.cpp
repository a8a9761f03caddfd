/*
 * Chains a truck leg, a leg on foot and one water phase, and completes as soon as that phase ends.
 */
#include "game/missions/level_8.h"

#include "engine/core/console.h"

void Level_8::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_8::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    resposible->Map.MapRender->object().set_active(true);
    state = ControllerState::truck;
    co_await changeControl(ControllerState::truck, Objectives.Positions[0]);
    Objectives.FirstActiveObject->set_active(true);
    co_await Objective(0);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    character_Pipe(true, false);
    // Keeps the hose mesh hidden for half a second of game time after the pose is set.
    co_await engine::wait_seconds(0.5);
    PipeRender[0]->set_enabled(true);
    co_await WaterValuesHandler();
    engine::console::info("Level Completed");
    Completed();
}
