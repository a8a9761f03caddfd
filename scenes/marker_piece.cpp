#include "scenes/marker_piece.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/world/target_indicator.h"

namespace scenes {

namespace {

void add_pointer(engine::SceneObject& marker, engine::SceneObject& canvas, const std::string& name) {
    engine::UiRect& rect = engine::ui::create_element(name + "Pointer", canvas);
    rect.set_centered({0, 0}, {84, 84}, {0, 0});
    // A yellow tag pointing down at the marker, as the rings are yellow.
    rect.object()
        .add_component<engine::Image>("marker_arrow_down")
        .set_color(engine::Color::from_rgba8(255, 200, 40));
    rect.set_hit_target(false);
    engine::UiRect& label = engine::ui::create_element("Distance", rect.object());
    // No wider than the arrow, so it stays on screen with it at the edges.
    label.set_centered({0, -62}, {100, 44});
    auto& distance = label.object().add_component<engine::Text>("00m");
    distance.set_font_size(34);
    // Hidden until the marker comes on; the indicator shows and hides it from then on.
    rect.object().set_active(false);

    auto& indicator = marker.add_component<TargetIndicator>();
    indicator.image = rect.object().get_component<engine::Image>();
    indicator.Distance = distance;
    indicator.Target = marker.transform();
}

}  // namespace

engine::SceneObject& build_marker(engine::Vector3 position, float radius, const MarkerOptions& options) {
    const float r = std::isfinite(radius) && radius > kMinMarkerRadius ? radius : kMinMarkerRadius;
    engine::SceneObject& marker = engine::create_object(options.name);
    // Off before any component is added, so nothing wakes or enables until a level switches it on.
    marker.set_active(false);
    marker.set_layer(engine::layer_by_name("Trigger"));
    marker.transform().set_position(position);

    engine::SceneObject& ring = engine::create_object("Ring");
    ring.transform().set_parent(&marker.transform(), false);
    ring.transform().set_local_position({0, 0.05f, 0});
    auto& shape = ring.add_component<engine::Shape>();
    shape.kind = engine::ShapeKind::Cylinder;
    shape.size = {2 * r, 0.1f, 2 * r};
    shape.color = options.ring_color;

    if (options.box_volume) {
        marker
            .add_component<engine::BoxCollider>(engine::Vector3{2 * r, 2 * r, 2 * r},
                                                engine::Vector3{0, r, 0})
            .set_trigger(true);
    } else {
        marker.add_component<engine::SphereCollider>(r).set_trigger(true);
    }

    auto& reach = marker.add_component<ReachMe>();
    reach.Task = options.task;
    reach.NextSpawnPosition = options.next_spawn;
    reach.SideAction_Object = options.side_action_object;
    reach.resposible = options.resposible;
    reach.set_reached_objects(options.after_reached, options.disable_on_reach);

    if (options.canvas) add_pointer(marker, *options.canvas, options.name);
    return marker;
}

}  // namespace scenes
