/*
 * Chains three legs and a fourth marker, then places the firefighter for a water phase that ends
 * the level.
 */
#include "game/missions/level_2.h"

#include "engine/core/console.h"

void Level_2::on_start() {
    start_sequence(Play());
}

engine::Sequence Level_2::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    resposible->Map.MapRender->object().set_active(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 0);
    co_await ObjectiveAs(ControllerState::truck, 1);
    co_await ObjectiveAs(ControllerState::thirdperson, 2);
    co_await Objective(3);
    state = ControllerState::thirdperson;
    // Reverses the order used by ObjectiveAs: marker 3 is reached without a control change, and
    // only then is the firefighter put at Positions[3].
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[3]);
    PipeRender[0]->set_enabled(true);
    character_Pipe(true, false);
    co_await WaterValuesHandler();
    engine::console::info("Level Complete");
    Completed();
}
