/*
 * Lays out the loading screen from back to front and gives the bar's fill image to a LoadingScene
 * component, which has to move it: nothing here advances the bar. The component sits on an object
 * of its own, outside the canvas.
 */
#include "scenes/loading_scene.h"

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/ui/ui.h"
#include "game/frontend/loading_scene.h"

namespace scenes {

void build_loading_scene() {
    using engine::Color;
    using engine::Vector2;

    engine::Canvas& canvas = engine::ui::create_canvas("LoadingCanvas");
    engine::SceneObject& root = canvas.object();

    engine::UiRect& background = engine::ui::create_element("Background", root);
    background.fill_parent();
    background.object()
        .add_component<engine::Image>("loading_background")
        .set_color(Color::from_rgba8(24, 28, 40));

    engine::UiRect& title = engine::ui::create_element("Title", root);
    title.set_centered({0, 120}, {1200, 120});
    auto& title_text = title.object().add_component<engine::Text>("Loading...");
    title_text.set_font_size(72);

    engine::UiRect& frame = engine::ui::create_element("LoadingBar", root);
    frame.set_centered({0, -200}, {1200, 48});
    frame.object().add_component<engine::Image>("loading_bar_frame").set_color(Color::from_rgba8(60, 60, 70));

    // The filler is a child of the frame, so it follows the frame's 1200 by 48 rectangle. Progress
    // shows through the fill amount, from 0 for empty, while the rectangle keeps its size.
    engine::UiRect& filler_rect = engine::ui::create_element("Loadingfiller", frame.object());
    filler_rect.fill_parent(4);
    auto& filler = filler_rect.object().add_component<engine::Image>("loading_bar_fill");
    filler.set_color(Color::from_rgba8(230, 80, 30));
    filler.set_fill(engine::ImageFill::Horizontal);
    filler.set_fill_amount(0);

    auto& loading = engine::create_object("LoadingScene").add_component<LoadingScene>();
    loading.Loadingfiller = filler;
}

}  // namespace scenes
