#include "app/headless.h"

#include <chrono>
#include <optional>
#include <string>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/campaign.h"
#include "engine/core/console.h"
#include "engine/core/paths.h"
#include "engine/math/random.h"
#include "game/core/game_facts.h"

namespace app {

namespace {
// Headless players see where the game is: each scene that opens is announced on the console (so it is part
// of the transcript).
class SceneAnnouncer final : public engine::FrameService {
  public:
    void scene_loaded(const engine::Scene& scene) override {
        engine::console::info("[scene] " + engine::Engine::current().active_scene_name() + " (" +
                              scene.name() + ")");
    }
};
}  // namespace

int run_headless(const Options& options, const SceneRegistration& register_scenes,
                 const std::string& first_scene) {
    const uint64_t seed =
        options.seed ? *options.seed
                     : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // The campaign hears the console from before the engine starts (which may report a damaged store), so its
    // transcript holds the whole run; it prints the lines itself, in a fixed order. Otherwise the console
    // echoes each line.
    std::optional<autopilot::Campaign> campaign;
    if (plays_campaign(options, first_scene)) {
        autopilot::CampaignOptions co;
        if (options.autopilot_levels) co.levels = *options.autopilot_levels;
        co.print_transcript = true;
        campaign.emplace(co);
        engine::console::info("[campaign] seed " + std::to_string(seed) + ", " + std::to_string(co.levels) +
                              " levels");
    }
    engine::console::set_echo(!campaign);
    engine::EngineOptions eo;
    eo.data_dir = options.data_dir.empty() ? engine::default_data_dir(game::kDataFolder) : options.data_dir;
    engine::Engine e(eo);
    engine::set_random_seed(seed);
    if (register_scenes) register_scenes(e);
    e.service<SceneAnnouncer>();
    const std::string scene = options.scene.empty() ? first_scene : options.scene;
    if (!e.open_scene(scene)) return 2;

    // Without a limit a headless run plays until the game quits by itself.
    const long long frame_limit = options.frames ? *options.frames : -1;
    const double time_limit = options.seconds ? *options.seconds : -1;
    std::optional<autopilot::Autopilot> pilot;
    if (options.autopilot && !campaign) pilot.emplace();
    for (long long n = 0; !e.quit_requested(); ++n) {
        if (frame_limit >= 0 && n >= frame_limit) break;
        if (time_limit >= 0 && e.real_time() >= time_limit - 1e-9) break;
        if (campaign) {
            campaign->step(e);
            if (campaign->finished()) break;
        }
        if (pilot) {
            pilot->step(e);
            if (pilot->finished()) break;
        }
        e.step(options.frame_seconds);
    }
    engine::console::info("headless run ended after " + std::to_string(e.frame_count()) + " frames, " +
                          std::to_string(e.real_time()) + " s");
    if (campaign) {
        campaign->write_summary(e);
        return campaign->exit_code();
    }
    if (pilot && pilot->stalled()) return 3;
    if (pilot)
        for (const autopilot::LevelReport& r : pilot->reports())
            if (!r.completed) return 1;
    return 0;
}

}  // namespace app
