#include "game/missions/b_level_3.h"

#include "game/core/player_behaviour_status.h"

namespace {
// Game seconds every rig stays off while the axe works on the door (a pause stretches them).
constexpr double kAxeSceneSeconds = 6.0;
}  // namespace

void BLevel_3::on_start() {
    start_sequence(Play());
}

engine::Sequence BLevel_3::Play() {
    co_await PrepareLevel();
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[0]);
    resposible->Map.MapRender->object().set_active(false);
    co_await Objective(0);
    PlayerBehaviourStatus::Instance->ResetAll();
    AxeAnim->set_active(true);
    co_await engine::wait_seconds(kAxeSceneSeconds);
    AxeAnim->set_active(false);
    Door->set_active(false);
    co_await ObjectiveAs(ControllerState::thirdperson, 1);
    Character_grab(true);
    co_await ObjectiveAs(ControllerState::thirdperson, 2);
    Character_grab(false);
    co_await ObjectiveAs(ControllerState::thirdperson, 3);
    co_await ObjectiveAs(ControllerState::thirdperson, 4);
    Character_grab(true);
    state = ControllerState::thirdperson;
    co_await changeControl(ControllerState::thirdperson, Objectives.Positions[2]);
    co_await Objective(5);
    Character_grab(false);
    if (!isCutsceneSkip) {
        // A skip here only ends the cut-scene: the level's work is done and completes once below.
        RebindSkipButton([this] { RequestSkipClosingCutscene(); });
        co_await StartCutscene(Objectives.CutScene[0]);
    }
    Completed();
}
