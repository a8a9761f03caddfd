/*
 * Plays the level as one coroutine, in which each awaited step must finish before the next begins.
 */
#include "game/missions/b_level_1.h"

void BLevel_1::on_start() {
    start_sequence(Play());
}

engine::Sequence BLevel_1::Play() {
    co_await PrepareLevel();
    if (!isCutsceneSkip) co_await StartCutscene(Objectives.CutScene[0]);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[0]);
    // The control switch and the objective are separate calls here, which lets the minimap go off
    // between them.
    resposible->Map.MapRender->object().set_active(false);
    co_await Objective(0);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    Character_grab(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 2);
    co_await ObjectiveAs(ControllerState::thirdperson, 3);
    Completed();
}
