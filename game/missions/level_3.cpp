/*
 * Chains five objectives over three spawn points, with a hose carry early on and a water phase at
 * the end.
 */
#include "game/missions/level_3.h"

#include "engine/core/console.h"

void Level_3::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_3::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    resposible->Map.MapRender->object().set_active(true);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[0]);
    Objectives.FirstActiveObject->set_active(true);
    co_await Objective(0);
    PipeRender[0]->set_enabled(true);
    // Walking stays on here because the hose has to be carried to marker 1; the water phase
    // further down locks it.
    character_Pipe(true, true);
    co_await Objective(1);
    pipeScript->Target = targetPipePos->transform();
    character_Pipe(false, true);
    // The carried hose's mesh stays visible for 5 s after its end gets the new target, then goes
    // off.
    co_await engine::wait_seconds(5.0);
    PipeRender[0]->set_enabled(false);
    co_await Objective(2);
    state = ControllerState::truck;
    // Spawn indices trail objective numbers by two from here on: objective 3 uses Positions[1] and
    // objective 4 uses Positions[2], so ObjectiveAs does not fit.
    co_await changeControl(ControllerState::truck, Objectives.Positions[1]);
    co_await Objective(3);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[2]);
    co_await Objective(4);
    character_Pipe(true, false);
    PipeRender[1]->set_enabled(true);
    co_await WaterValuesHandler();
    engine::console::info("Level Completed");
    Completed();
}
