/*
 * Small makers built on one another: empty_object goes through world_object, while text, button
 * and the modal's window go through element, so a change to either base reaches everything made
 * with it. World objects are placed by a local position, UI elements by their centre's offset from
 * an anchor.
 */
#include "scenes/build_helpers.h"

#include "engine/core/engine.h"
#include "engine/core/layers.h"

namespace scenes {

engine::SceneObject& world_object(const std::string& name, engine::ShapeKind kind, engine::Vector3 size,
                                  engine::Color color, engine::Vector3 position,
                                  engine::SceneObject* parent) {
    engine::SceneObject& o = engine::create_object(name);
    // The parent is set before the position, so the position is read in the parent's space;
    // without a parent it is the world position.
    if (parent) o.transform().set_parent(&parent->transform(), false);
    o.transform().set_local_position(position);
    auto& shape = o.add_component<engine::Shape>();
    shape.kind = kind;
    shape.size = size;
    shape.color = color;
    return o;
}

engine::SceneObject& empty_object(const std::string& name, engine::Vector3 position,
                                  engine::SceneObject* parent) {
    return world_object(name, engine::ShapeKind::None, engine::Vector3::one(), engine::Color::white(),
                        position, parent);
}

void put_on_layer(engine::SceneObject& o, std::string_view layer) {
    // A negative index means the name matched no layer, and it must not reach set_layer.
    if (const int index = engine::layer_by_name(layer); index >= 0) o.set_layer(index);
}

engine::UiRect& element(const std::string& name, engine::SceneObject& parent, engine::Vector2 center,
                        engine::Vector2 size, engine::Vector2 anchor) {
    engine::UiRect& r = engine::ui::create_element(name, parent);
    r.set_centered(center, size, anchor);
    return r;
}

engine::Text& text(const std::string& name, engine::SceneObject& parent, std::string value,
                   engine::Vector2 center, engine::Vector2 size, float font_size, engine::Vector2 anchor) {
    engine::Text& t =
        element(name, parent, center, size, anchor).object().add_component<engine::Text>(std::move(value));
    t.set_font_size(font_size);
    return t;
}

engine::Button& button(const std::string& name, engine::SceneObject& parent, const std::string& label,
                       engine::Vector2 center, engine::Vector2 size, engine::Vector2 anchor,
                       engine::Color face, std::optional<float> label_font_size) {
    engine::UiRect& r = element(name, parent, center, size, anchor);
    r.object().add_component<engine::Image>("button").set_color(face);
    engine::UiRect& label_rect = engine::ui::create_element("Label", r.object());
    label_rect.fill_parent();
    // A text takes no hits anyway; switched off so that adding an image to a label cannot steal clicks.
    label_rect.set_hit_target(false);
    // Without an explicit size the label scales with the button: a height of 100 gives a font size
    // of 42.
    label_rect.object().add_component<engine::Text>(label).set_font_size(
        label_font_size.value_or(size.y * 0.42f));
    return r.object().add_component<engine::Button>();
}

engine::SceneObject& modal(const std::string& name, engine::SceneObject& parent, engine::Vector2 window_size,
                           const std::string& title) {
    engine::UiRect& shade = engine::ui::create_element(name, parent);
    shade.fill_parent();
    shade.object().add_component<engine::Panel>().set_background(kShadeColor);
    engine::UiRect& window = element("Window", shade.object(), {0, 0}, window_size);
    window.object().add_component<engine::Image>("window").set_color(kWindowColor);
    // Centred 70 below the window's top edge and 100 high, the title takes up the strip from 20 to
    // 120 units down, with 40 free on each side. Content added by the caller should start below
    // that.
    text("Title", window.object(), title, {0, -70}, {window_size.x - 80, 100}, 64, kTop);
    // Only the shade is switched off, so the window and title appear with it. The caller gets the
    // window back and reaches the shade as its parent.
    shade.object().set_active(false);
    return window.object();
}

void keep_below_top_banner(engine::UiRect& window) {
    // Highest centre that keeps the window's top under the banner, with y counted upwards from the
    // middle. On a height of 1080, a window 800 high gets 540 - 176 - 400 = -36, so one centred at
    // 0 moves down by 36; one 600 high gets 64 and stays.
    const float highest = engine::ui::kReferenceSize.y / 2 - kBelowTopBanner - window.size().y / 2;
    if (window.position().y > highest) window.set_position({window.position().x, highest});
}

}  // namespace scenes
