/*
 * Each frame this moves a stored alpha towards a goal read afresh from the Animator's flag, then
 * writes it into the Image's colour. The starting value comes from the Image, so the first fade
 * begins at the alpha it already has.
 */
#include "engine/ui/image_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/media/animation.h"
#include "engine/ui/ui.h"

namespace engine {

float ImageFade::target() const {
    const Animator* animator = object().get_component<Animator>();
    const bool shown = animator && !parameter.empty() && animator->get_bool(parameter);
    const float top = std::isnan(shown_alpha) ? 1.0f : std::clamp(shown_alpha, 0.0f, 1.0f);
    return shown ? top : 0.0f;
}

bool ImageFade::fading() const {
    return alpha_ != target();
}

void ImageFade::apply() {
    if (Image* image = object().get_component<Image>()) image->set_color(image->color().with_alpha(alpha_));
}

void ImageFade::on_start() {
    if (const Image* image = object().get_component<Image>()) {
        const float a = image->color().a;
        alpha_ = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
    }
}

void ImageFade::on_frame() {
    const float goal = target();
    if (!(duration > 0)) {
        alpha_ = goal;
    } else {
        const float step = static_cast<float>(Engine::current().unscaled_delta_time()) / duration;
        // Stopping at the goal makes the alpha land on it exactly, as the equality test in
        // fading() needs.
        alpha_ = alpha_ < goal ? std::min(goal, alpha_ + step) : std::max(goal, alpha_ - step);
    }
    apply();
}

}  // namespace engine
