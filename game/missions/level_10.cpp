/*
 * Chains three legs and a water phase, then clears the scene of rigs and hose mesh before the
 * closing cut-scene that leads to completion.
 */
#include "game/missions/level_10.h"

#include "engine/core/console.h"
#include "game/core/player_behaviour_status.h"

void Level_10::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_10::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    resposible->Map.MapRender->object().set_active(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 0);
    co_await ObjectiveAs(ControllerState::truck, 1);
    co_await ObjectiveAs(ControllerState::thirdperson, 2);
    // The pose with walking locked comes first; the hose mesh follows 1 s of game time later.
    character_Pipe(true, false);
    co_await engine::wait_seconds(1.0);
    PipeRender[0]->set_enabled(true);
    co_await WaterValuesHandler();
    Objectives.FirstActiveObject->set_active(false);
    PlayerBehaviourStatus::Instance->ResetAll();
    PipeRender[0]->set_enabled(false);
    // StartCutscene shows the button with whatever handler it holds, so the closing skip has to be
    // in place before that call.
    RebindSkipButton([this] { RequestSkipEnding(); });
    co_await StartCutscene(Objectives.CutScene[1]);
    engine::console::info("Level Completed");
    Completed();
}

// The framework's closing skip: the reward stops the cut-scene, and the script's own Completed runs once.
void Level_10::RequestSkipEnding() {
    RequestSkipClosingCutscene();
}
