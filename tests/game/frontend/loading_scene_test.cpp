/*
 * Checks the scene that stands between two others: it resets the volume, frees assets, fills a
 * progress bar over two seconds of game time and then opens the next scene. The next scene is the
 * stored name, except on the first visit, which goes to the main menu and sets a flag. The fixture
 * registers a bare version of the scene and marker scenes to land in. Flag, stored name and audio
 * settings are static state that outlives a scene, so the tests set the values they depend on
 * before opening it.
 */
#include "game/frontend/loading_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/platform/assets.h"
#include "engine/ui/ui.h"
#include "game/core/game_constant.h"
#include "support/console_lines.h"
#include "support/frames.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::kFrame;

// "Loading" with only its component and the progress bar, and a marker object for every scene it can
// open; the gameplay scene answers to both of its names.
class LoadingSceneTest : public testing_support::FreshProcessTest {
  protected:
    LoadingSceneTest() : engine_(engine::EngineOptions{data_.path(), false}) {
        // The builder runs at every opening, so it sees the current value of with_filler_ and
        // points loading_ and filler_ at the newest objects.
        engine_.register_scene("Loading", [this] {
            auto& loading = engine::create_object("LoadingScene").add_component<LoadingScene>();
            loading_ = loading;
            // Leaves Loadingfiller unset, which is the failure the missing-bar test needs.
            if (!with_filler_) return;
            engine::SceneObject& canvas = engine::ui::create_canvas("LoadingCanvas").object();
            auto& filler =
                engine::ui::create_element("Loadingfiller", canvas).object().add_component<engine::Image>();
            filler.set_fill(engine::ImageFill::Horizontal);
            filler.set_fill_amount(0);
            loading.Loadingfiller = filler;
            filler_ = filler;
        });
        for (const char* name : {"MainMenu", "SelectionScene", "GamePlay"})
            engine_.register_scene(name, [name] { engine::create_object(std::string(name) + "Marker"); });
        // After opening by the alias, active_scene_name() gives "Gameplay" while
        // active_scene().name() gives "GamePlay".
        engine_.alias_scene("Gameplay", "GamePlay");
    }

    void run_for(double seconds) {
        // The end is measured in game time, so a changed time scale changes how many frames this
        // takes. The small tolerance in the loop keeps rounding in the summed frame times from
        // adding an extra frame.
        const double end = engine_.game_time() + seconds;
        while (engine_.game_time() < end - 1e-9) engine_.step(kFrame);
    }
    static std::vector<std::string> errors() { return testing_support::error_lines(); }

    testing_support::TempDir data_{
        "loading-scene-test"};  // made before the engine: the download cache lives there
    engine::Engine engine_;
    bool with_filler_ = true;
    engine::Ref<LoadingScene> loading_;
    engine::Ref<engine::Image> filler_;
};

TEST_F(LoadingSceneTest, OpensTheStoredSceneExceptOnTheFirstVisit) {
    struct Case {
        bool visited_before;    // firsttime_start when the visit begins
        const char* stored;     // LoadedScene
        const char* opened_as;  // the name the next scene opens under
        const char* canonical;  // the scene that name builds
    };
    const std::vector<Case> cases = {
        {false, "MainMenu", "MainMenu", "MainMenu"},
        {false, "SelectionScene", "MainMenu", "MainMenu"},
        {false, "Gameplay", "MainMenu", "MainMenu"},
        {true, "MainMenu", "MainMenu", "MainMenu"},
        {true, "SelectionScene", "SelectionScene", "SelectionScene"},
        {true, "GamePlay", "GamePlay", "GamePlay"},
        {true, "Gameplay", "Gameplay", "GamePlay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.visited_before ? "later visit, " : "first visit, ") + c.stored);
        // Set for every case, because each visit leaves the flag true.
        GameConstant::firsttime_start = c.visited_before;
        GameConstant::LoadedScene = c.stored;
        ASSERT_TRUE(engine_.open_scene("Loading"));
        engine_.step(kFrame);
        EXPECT_EQ(loading_->loadscenename, c.opened_as);
        EXPECT_TRUE(GameConstant::firsttime_start);
        // The stored name is the caller's: the loading scene only reads it.
        EXPECT_EQ(GameConstant::LoadedScene, c.stored);

        // Together with the frame above this stops just short of two seconds; the next 0.2 s
        // crosses the mark.
        run_for(1.9);
        EXPECT_EQ(engine_.active_scene_name(), "Loading");
        run_for(0.2);
        EXPECT_EQ(engine_.active_scene_name(), c.opened_as);
        EXPECT_EQ(engine_.active_scene().name(), c.canonical);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(LoadingSceneTest, FirstVisitSetsTheFlagSoTheSecondOpensTheStoredScene) {
    GameConstant::LoadedScene = "SelectionScene";
    ASSERT_TRUE(engine_.open_scene("Loading"));
    run_for(2.1);
    EXPECT_EQ(engine_.active_scene_name(), "MainMenu");

    engine::load_scene("Loading");
    // Slightly longer than the first wait, to cover the requested scene change as well as the two
    // seconds.
    run_for(2.2);
    EXPECT_EQ(engine_.active_scene_name(), "SelectionScene");
}

TEST_F(LoadingSceneTest, ProgressBarFillsOverTwoSecondsOfGameTime) {
    ASSERT_TRUE(engine_.open_scene("Loading"));
    run_for(1.0);
    const float halfway = filler_->fill_amount();
    // Wide bounds: the bar must be under way at half time, but its exact curve is left open.
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 0.8f);

    // Game time, not real time: at a scale of 0.5 the bar needs 4 s of real time.
    engine_.set_time_scale(0.5);
    // At half speed 1.9 s adds 0.95 s of game time, 1.95 s in all, so the bar is not yet full. The
    // next 0.2 s adds 0.1 s and passes two seconds.
    engine_.run_seconds(1.9, kFrame);
    EXPECT_EQ(engine_.active_scene_name(), "Loading");
    EXPECT_LT(filler_->fill_amount(), 1.0f);
    engine_.run_seconds(0.2, kFrame);
    EXPECT_EQ(engine_.active_scene_name(), "MainMenu");
}

TEST_F(LoadingSceneTest, EveryVisitSetsVolumeToOneAndLeavesThePauseAlone) {
    struct Case {
        float volume_before;
        bool paused_before;
    };
    const std::vector<Case> cases = {{0.0f, false}, {0.3f, true}, {1.0f, true}, {0.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume_before) + (c.paused_before ? " paused" : " playing"));
        engine::AudioListener::set_volume(c.volume_before);
        engine::AudioListener::set_paused(c.paused_before);
        ASSERT_TRUE(engine_.open_scene("Loading"));
        engine_.step(kFrame);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
        EXPECT_EQ(engine::AudioListener::paused(), c.paused_before);
    }
}

TEST_F(LoadingSceneTest, FreesUnreferencedAssetsAndEmptiesTheDownloadCache) {
    engine::AssetCache& cache = engine::assets();
    // This local pointer is the second owner that keeps "held" loaded; "unused" has no owner
    // besides the cache.
    auto held = std::make_shared<int>(7);
    cache.put<int>("held", held);
    cache.put<int>("unused", std::make_shared<int>(8));
    const fs::path dir = cache.ensure_download_cache();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "bundle.bin") << "data";
    // A subdirectory as well as a file, so emptying the cache has to remove directories too.
    fs::create_directories(dir / "nested");
    std::ofstream(data_.path() / "keep.txt") << "outside the cache";

    ASSERT_TRUE(engine_.open_scene("Loading"));
    engine_.step(kFrame);
    EXPECT_TRUE(cache.is_loaded<int>("held"));
    EXPECT_FALSE(cache.is_loaded<int>("unused"));
    // The directory itself must survive, since fs::is_empty throws for a path that does not exist.
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(fs::exists(data_.path() / "keep.txt"));
}

TEST_F(LoadingSceneTest, MissingProgressBarEndsTheStartWithOneErrorAndOpensNothing) {
    with_filler_ = false;
    engine::AudioListener::set_volume(0.25f);
    GameConstant::LoadedScene = "SelectionScene";
    ASSERT_TRUE(engine_.open_scene("Loading"));
    // Far beyond the usual two seconds, so a late scene change would show.
    run_for(5);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(engine_.active_scene_name(), "Loading");
    // What the start did before the bar stays done.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(GameConstant::firsttime_start);
    // This is a first visit, so the name was already chosen as the main menu although
    // "SelectionScene" is stored.
    EXPECT_EQ(loading_->loadscenename, "MainMenu");
}

}  // namespace
