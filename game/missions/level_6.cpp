/*
 * Chains two legs and one water phase into a short level.
 */
#include "game/missions/level_6.h"

void Level_6::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_6::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    // Needed when the cut-scene was skipped, since only StartCutscene would otherwise have
    // switched the minimap on here.
    resposible->Map.MapRender->object().set_active(true);
    co_await ObjectiveAs(ControllerState::truck, 0);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    character_Pipe(true, false);
    co_await engine::wait_seconds(1.0);
    PipeRender[0]->set_enabled(true);
    co_await WaterValuesHandler();
    Completed();
}
