/*
 * Carries a scene change in two halves: change_scene records the target and opens an intermediate
 * scene, whose component then cleans up, fills a bar and opens the target. The halves share only
 * GameConstant::LoadedScene.
 */
#include "game/frontend/loading_scene.h"

#include "engine/core/engine.h"
#include "engine/media/audio.h"
#include "engine/platform/app.h"
#include "game/core/game_constant.h"
#include "kits/tween/tween.h"

ENGINE_METHOD_TABLE(LoadingScene) {
    t.method("LoadScene", &LoadingScene::LoadScene);
}

void LoadingScene::on_start() {
    engine::Application& app = engine::application();
    app.unload_unused_assets();
    app.clear_download_cache();
    engine::AudioListener::set_volume(1.0f);

    if (GameConstant::firsttime_start) {
        loadscenename = GameConstant::LoadedScene;
    } else {
        // Whatever a caller stored before, a fresh process always lands in the main menu first.
        loadscenename = "MainMenu";
        GameConstant::firsttime_start = true;
    }

    // The completion holds a reference it can test, not a bare `this`: if the component is gone by
    // then, nothing is loaded.
    engine::Ref<LoadingScene> self(this);
    kits::tween::fill_to(*Loadingfiller, 1.0f, 2.0).on_complete([self] {
        if (self) self->LoadScene();
    });
}

void LoadingScene::LoadScene() {
    engine::load_scene(loadscenename);
}

void change_scene(const std::string& target) {
    GameConstant::LoadedScene = target;
    engine::load_scene("Loading");
}
