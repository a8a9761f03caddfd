// A steady frame of the real gameplay scene: the controller's countdown, the rigs, the physics town,
// the advertising facade and the audio service, on the virtual clock.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "game/core/game_facts.h"
#include "game/core/player_behaviour_status.h"
#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "scenes/gameplay_scene.h"

namespace {

void BM_GameplayFrame(benchmark::State& state) {
    game::register_facts();
    engine::Engine e;
    e.register_scene("GamePlay", scenes::build_gameplay_scene);
    scenes::build_ads_manager();
    scenes::build_audio_service();
    e.run_seconds(2.0);
    e.open_scene("GamePlay");
    e.run_seconds(5.0);
    // The firefighter on foot at the start of a level.
    engine::SceneObject& spawn = engine::create_object("Spawn");
    PlayerBehaviourStatus::Instance->ResetAll();
    PlayerBehaviourStatus::Instance->ActiveThirdPerson(engine::Ref<engine::Transform>(spawn.transform()));
    e.run_seconds(1.0);
    for (auto _ : state) e.step(1.0 / 60.0);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
