/*
 * Scrolls a texture by writing an offset computed from the game time.
 */
#include "game/world/scroll_uv_river.h"

#include <memory>

#include "engine/core/engine.h"

ENGINE_METHOD_TABLE(ScrollUV_River) {
    t.method("DoActivateTrigger", &ScrollUV_River::DoActivateTrigger);
}

void ScrollUV_River::on_start() {
    auto* renderer = get_component<engine::Renderer>();
    _myRenderer = renderer;
    if (!renderer) {
        set_enabled(false);
        return;
    }
    if (!renderer->materials.empty() && renderer->materials[0])
        renderer->materials[0] = std::make_shared<engine::Material>(*renderer->materials[0]);
}

void ScrollUV_River::on_physics_step() {
    if (!scroll) return;
    const auto t = static_cast<float>(engine::Time::now());
    _myRenderer->material().set_main_texture_offset({t * horizontalScrollSpeed, t * verticalScrollSpeed});
}

void ScrollUV_River::DoActivateTrigger() {
    // Time runs on while scrolling is off: at speed 0.25, stopping at 10 s and resuming at 14 s
    // jumps the offset from 2.5 to 3.5.
    scroll = !scroll;
}
