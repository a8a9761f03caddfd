#include "scenes/minimap_piece.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"
#include "kits/minimap/minimap.h"

namespace scenes {

namespace {

constexpr std::array<const char*, 3> kCameraNames = {"MinimapCamera_ThirdPerson", "MinimapCamera_Truck",
                                                     "MinimapCamera_Helicopter"};

}  // namespace

MiniMap build_minimap(engine::SceneObject& canvas, const MinimapOptions& options) {
    MiniMap map;
    // World objects without a body of their own still carry a shape record, drawn as nothing.
    auto no_shape = [](engine::SceneObject& o) -> engine::SceneObject& {
        o.add_component<engine::Shape>().kind = engine::ShapeKind::None;
        return o;
    };
    auto& route = no_shape(engine::create_object("MinimapRoute")).add_component<kits::minimap::Route>();
    map.routes = route;

    for (std::size_t i = 0; i < kCameraNames.size(); ++i) {
        auto& camera =
            no_shape(engine::create_object(kCameraNames[i])).add_component<kits::minimap::MinimapCamera>();
        camera.target = options.targets[i];
        camera.height = options.camera_height;
        camera.size = options.view_sizes[i];
        camera.turn_with_target = false;
        map.minimapCameras.push_back(camera);
    }

    engine::UiRect& rect = engine::ui::create_element("MiniMap", canvas);
    rect.set_centered(options.offset, options.size, {1, 1});
    // A dark frame so the map area reads as one panel; it must not swallow touches meant for the HUD.
    rect.object().add_component<engine::Image>("minimap").set_color(
        engine::Color::from_rgba8(20, 28, 36, 200));
    rect.set_hit_target(false);
    auto& renderer = rect.object().add_component<kits::minimap::MinimapRenderer>();
    renderer.set_route(map.routes);
    renderer.set_camera(map.minimapCameras[0]);
    map.MapRender = renderer;
    return map;
}

}  // namespace scenes
