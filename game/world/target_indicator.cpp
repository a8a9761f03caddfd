#include "game/world/target_indicator.h"

#include <cmath>

#include "engine/math/math.h"
#include "engine/media/render.h"
#include "engine/ui/format.h"

using engine::finite;

void TargetIndicator::on_enable() {
    image->object().set_active(true);
}

void TargetIndicator::on_disable() {
    if (destroyed()) {
        // Going away with its scene: the image may already be gone, which is no fault.
        if (engine::Image* i = image.get()) i->object().set_active(false);
        return;
    }
    image->object().set_active(false);
}

void TargetIndicator::on_frame() {
    Target = transform();
    engine::Image& marker = *image;
    // Without a camera the frame's update ends here, so the marker and label keep their last state.
    engine::Camera* camera = engine::Camera::main_camera();
    if (!camera) return;
    const engine::Vector3 eye = camera->transform().position();
    const engine::Vector3 target = Target->position();
    // The projection of a point or camera that is not finite means nothing; keep the last good frame.
    if (!finite(eye) || !finite(target) || !finite(camera->transform().forward())) return;

    if (marker.object().active_in_hierarchy()) {
        const float d = engine::Vector3::distance(eye, target);
        if (d < 50) {
            Distance->object().set_active(false);
        } else {
            Distance->object().set_active(true);
            Distance->set_text(engine::format("{0:00}m", {d}));
        }
    }

    engine::UiRect& rect = engine::ui::rect_of(marker.object());
    const engine::UiBox box = rect.screen_rect();
    const engine::Vector2 screen = engine::ui::screen_size();
    const float mx = box.width * 0.5f, my = box.height * 0.5f;
    const float max_x = screen.x - mx, max_y = screen.y - my;

    const engine::Vector3 s = camera->world_to_screen(target);
    float x;
    if (engine::Vector3::dot(target - eye, camera->transform().forward()) < 0) {
        x = mx;
        if (mx > max_x) x = max_x;
    } else {
        x = engine::mathf::clamp(s.x, mx, max_x);
    }
    const float y = engine::mathf::clamp(s.y, my, max_y);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    rect.set_screen_position({x, y});
}
