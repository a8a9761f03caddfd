#include "scenes/registry.h"

#include "scenes/ads_manager_piece.h"
#include "scenes/audio_service_piece.h"
#include "scenes/gameplay_scene.h"
#include "scenes/loading_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/selection_scene.h"
#include "scenes/splash_scene.h"

namespace scenes {

void register_all(engine::Engine& e) {
    e.register_scene(kFirstScene, build_splash_scene);
    e.register_scene("Loading", build_loading_scene);
    e.register_scene("MainMenu", build_main_menu_scene);
    e.register_scene("SelectionScene", build_selection_scene);
    // The selection screen opens play as "GamePlay", next and restart as "Gameplay": one scene.
    e.register_scene("GamePlay", build_gameplay_scene);
    e.alias_scene("Gameplay", "GamePlay");
}

void build_splash_services() {
    build_ads_manager();
    // The service keeps itself only when it starts, a frame later: the first scene's load would come first.
    engine::keep_across_loads(build_audio_service());
}

void register_for_run(engine::Engine& e, std::string_view first) {
    register_all(e);
    if (!first.empty() && first != kFirstScene) build_splash_services();
}

}  // namespace scenes
