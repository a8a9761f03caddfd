/*
 * Builds two menu scenes that differ only in canvas name and title text: both public builders pass
 * their strings to one helper, which makes the canvas, then a full-screen tinted background, then
 * the title.
 */
#include "scenes/menu_placeholders.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/ui/ui.h"

namespace scenes {

namespace {

// A full-screen canvas with a background and one centred title near the top.
void build_titled_canvas(std::string canvas_name, std::string title) {
    engine::Canvas& canvas = engine::ui::create_canvas(std::move(canvas_name));
    engine::SceneObject& root = canvas.object();

    engine::UiRect& background = engine::ui::create_element("Background", root);
    background.fill_parent();
    background.object()
        .add_component<engine::Image>("menu_background")
        .set_color(engine::Color::from_rgba8(30, 34, 48));

    engine::UiRect& title_rect = engine::ui::create_element("Title", root);
    // Anchored to the middle of the top edge, with its centre 120 units below it; at 140 high the
    // title covers 50 to 190 units down.
    title_rect.set_centered({0, -120}, {1400, 140}, {0.5f, 1.0f});
    title_rect.object().add_component<engine::Text>(std::move(title)).set_font_size(80);
}

}  // namespace

void build_main_menu_scene() {
    build_titled_canvas("MainMenuCanvas", "Main Menu");
}

void build_selection_scene() {
    build_titled_canvas("SelectionCanvas", "Select Your Vehicle");
}

}  // namespace scenes
