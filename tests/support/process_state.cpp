/*
 * Writes start values straight into the engine's and the game's globals, and registers the game's
 * facts by two routes: a GoogleTest environment before the first test, and again on each reset.
 * FreshProcess resets on both construction and destruction, so every step must bear repeating on
 * state that is already fresh.
 */
#include "support/process_state.h"

#include "engine/core/console.h"
#include "engine/math/random.h"
#include "engine/media/audio.h"
#include "game/ads/ads_manager.h"
#include "game/analytics/logger.h"
#include "game/core/game_constant.h"
#include "game/core/game_facts.h"
#include "game/core/player_behaviour_status.h"
#include "game/core/sound_manager.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/player_selection.h"
#include "game/frontend/splash.h"
#include "game/missions/level_base.h"
#include "game/world/third_person_controller.h"
#include "game/world/v_third_person_input.h"
#include "kits/vehicle/vehicle.h"

namespace testing_support {

// A process-wide value added elsewhere needs its own line here, or a change made by one test
// carries into the next in the same process.
void reset_process_state() {
    engine::console::clear();
    engine::AudioListener::reset();
    engine::set_random_seed(0);
    game::register_facts();
    GameConstant::LoadedScene = "MainMenu";
    GameConstant::firsttime_start = false;
    GameConstant::isHelicopterSelected = false;
    Splash::appOpenShown = false;
    LevelBase::isCutsceneSkip = false;
    vThirdPersonInput::canMove = true;
    ThirdPersonController::lockPosition = false;
    AdsManager::Instance.reset();
    SoundManager::instance.reset();
    PlayerBehaviourStatus::Instance.reset();
    MainMenuController::instance.reset();
    PlayerSelection::instance.reset();
    kits::vehicle::set_control_scheme(kits::vehicle::ControlScheme::TouchButtons);
    Kest_Logger::Logger::IsActivated = true;
    Kest_Logger::Logger::set_clock({});
}

namespace {
// Tests that use no fixture still see the game's layers, as every run of the game does.
class GameFacts : public ::testing::Environment {
  public:
    // Runs once per pass over the tests, ahead of any fixture's constructor.
    void SetUp() override { game::register_facts(); }
};
// The initialiser runs before main, early enough for RUN_ALL_TESTS to see the environment.
// GoogleTest takes ownership of the pointer, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_facts = ::testing::AddGlobalTestEnvironment(new GameFacts);
}  // namespace

}  // namespace testing_support
