/*
 * Chains three legs around a water phase, then plays a closing cut-scene with its own skip handler
 * before completing.
 */
#include "game/missions/level_7.h"

#include "game/core/player_behaviour_status.h"

void Level_7::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_7::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    resposible->Map.MapRender->object().set_active(true);
    state = ControllerState::truck;
    co_await changeControl(ControllerState::truck, Objectives.Positions[0]);
    Objectives.FirstActiveObject->set_active(true);
    co_await Objective(0);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    character_Pipe(true, false);
    co_await engine::wait_seconds(1.0);
    PipeRender[0]->set_enabled(true);
    co_await WaterValuesHandler();
    co_await ObjectiveAs(ControllerState::helicopter, 2);
    // Turns the helicopter's rig off before the cut-scene; no later step brings a rig back.
    PlayerBehaviourStatus::Instance->ResetAll();
    // The base class's handler serves directly here, and its reward ends the wait inside
    // StartCutscene.
    RebindSkipButton([this] { RequestSkipClosingCutscene(); });
    co_await StartCutscene(Objectives.CutScene[1]);
    Completed();
}
