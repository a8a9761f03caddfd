/*
 * Implements the steps that level scripts await one after another. Control changes, poses and
 * completion are handed on to other parts of the game, while instructions, markers and cut-scenes
 * are sequenced here by waits on game time or on a polled condition. The skip button ties in from
 * outside the sequence: its handlers ask for a rewarded advertisement, and the reward either
 * restarts the level or stops the director that StartCutscene has stored in playingCutscene_.
 */
#include "game/missions/level_base.h"

#include <string_view>
#include <utility>

#include "engine/core/console.h"
#include "game/ads/ads_manager.h"
#include "game/core/controller_switch.h"
#include "game/core/gameplay_controller.h"
#include "game/core/player_behaviour_status.h"

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead`; a stray continuation byte counts as one,
// so a damaged text still advances.
size_t code_point_length(unsigned char lead) {
    // Tested from the highest lead byte down, because each range also satisfies the lower tests:
    // 0xE2 fails the first, passes the second and gives 3.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The on-screen minimap's object.
engine::SceneObject& minimap_object(SingleResposible& holder) {
    return holder.Map.MapRender->object();
}

}  // namespace

engine::Sequence LevelBase::PrepareLevel() {
    co_await engine::end_of_frame();
    co_await engine::wait_seconds(1.0);
    if (PlayerBehaviourStatus::Instance) PlayerBehaviourStatus::Instance->ResetAll();
    RebindSkipButton([self = engine::Ref<LevelBase>(*this)] { self->RequestSkipCutscene(); });
}

engine::Sequence LevelBase::ObjectiveAs(ControllerState role, int index) {
    state = role;
    co_await changeControl(role, Objectives.Positions[index]);
    co_await Objective(index);
}

engine::Sequence LevelBase::Objective(int index) {
    // The text is typed out in full before the marker appears: 40 characters hold it back by about
    // 40 x 0.03 = 1.2 s.
    co_await Intruction(Objectives.Instruction[index]);
    const engine::Ref<ReachMe> marker = Objectives.Directions[index];
    marker->object().set_active(true);
    resposible->Map.routes->destination = marker->transform();
    co_await engine::wait_until([marker] { return marker->isReached; });
}

engine::Sequence LevelBase::changeControl(ControllerState role, engine::Ref<engine::Transform> spawnPoin) {
    co_await switch_controller(static_cast<int>(role), spawnPoin, resposible);
}

engine::Sequence LevelBase::Intruction(std::optional<std::string> value) {
    if (!value) co_return;
    GameplayController::instance->Instruction->set_active(true);
    // Refers to the coroutine's own copy of the parameter, so it stays valid across the waits
    // below.
    const std::string& text = *value;
    for (size_t i = 0; i < text.size();) {
        // Clamped to the bytes left: a text cut off right after a lead byte of 0xE2 gives min(3,
        // 1) = 1.
        const size_t n = std::min(code_point_length(static_cast<unsigned char>(text[i])), text.size() - i);
        GameplayController::instance->text_Intruction->append(std::string_view(text).substr(i, n));
        i += n;
        co_await engine::wait_seconds(0.03);
    }
    GameplayController::instance->Btn_Instruction->set_active(true);
}

engine::Sequence LevelBase::StartCutscene(engine::Ref<engine::Director> playable) {
    engine::console::info("Cutscene Play");
    // Has to precede the wait, which would otherwise find the director not playing and end at
    // once.
    playable->object().set_active(true);
    GameplayController::instance->btn_SkipCutscene->object().set_active(true);
    minimap_object(*resposible).set_active(false);
    // Lets SkipClosingCutscene find the director while the wait runs; emptied right after, so a
    // late reward finds nothing to stop.
    playingCutscene_ = playable;
    co_await engine::wait_while([playable] { return playable->is_playing(); });
    playingCutscene_.reset();
    playable->object().set_active(false);
    minimap_object(*resposible).set_active(true);
    GameplayController::instance->btn_SkipCutscene->object().set_active(false);
}

void LevelBase::character_Pipe(bool active, bool canMove) {
    set_hose_pose(resposible, active, canMove);
}

void LevelBase::Character_grab(bool active) {
    set_grab_pose(resposible, active);
}

engine::Sequence LevelBase::WaterValuesHandler() {
    // The bound is inclusive, so a value of exactly 100 keeps waiting.
    co_await engine::wait_while([holder = resposible] {
        return holder->tpsExtingusher.extinguisher->waterThrouger_Values->FireExtinguishArea <= 100;
    });
}

void LevelBase::Completed() {
    GameplayController::instance->_LevelCompleted();
}

void LevelBase::RebindSkipButton(std::function<void()> handler) {
    engine::Button& skip = *GameplayController::instance->btn_SkipCutscene;
    // Without this, one click would run the earlier handler as well as the new one.
    skip.remove_all_listeners();
    skip.add_listener(std::move(handler));
}

void LevelBase::RequestSkipCutscene() {
    AdsManager::Instance->ShowRewardedAds(engine::Ref<engine::Component>(*this), [this] { SkipCutscene(); });
}

void LevelBase::SkipCutscene() {
    // Set before the restart, so the script that starts again sees it and passes over its opening
    // cut-scene.
    isCutsceneSkip = true;
    GameplayController::instance->Restart_BTN();
}

void LevelBase::RequestSkipClosingCutscene() {
    AdsManager::Instance->ShowRewardedAds(engine::Ref<engine::Component>(*this),
                                          [this] { SkipClosingCutscene(); });
}

void LevelBase::SkipClosingCutscene() {
    // Stopping the director is all: StartCutscene's wait sees it stopped and the script goes on to its
    // Completed, exactly once.
    if (engine::Director* playing = playingCutscene_.get()) playing->stop();
}
