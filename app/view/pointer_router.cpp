/*
 * Sends a press to the frontmost layer that takes it: the full-screen ad first, then the banners,
 * then the canvas. down() stores that layer in down_target_, and move() and up() go by the stored
 * layer, so a drag that starts on the canvas stays with the canvas wherever the pointer goes. up()
 * clears the record, so a release without a new press reaches nothing.
 */
#include "app/view/pointer_router.h"

#include "app/view/ui_view.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "kits/ads/ads.h"
#include "kits/touch/touch_input.h"

namespace app::view {

namespace {
kits::ads::AdService* ads() {
    return engine::Engine::current().find_service<kits::ads::AdService>();
}
}  // namespace

bool PointerRouter::blocked_by_ad() {
    const auto* service = ads();
    return service && service->on_screen().has_value();
}

PointerRouter::Target PointerRouter::down(engine::Vector2 point, double now, int pointer) {
    down_target_ = Target::Nothing;
    if (auto* service = ads()) {
        if (const auto ad = service->on_screen()) {
            const double show = service->settings().answer(ad->format).show_duration;
            // The drawing uses the same layout function, so the boxes tested here are the ones on
            // the screen.
            const AdOverlayLayout l = ad_overlay_layout(*ad, show, now, engine::ui::screen_size());
            down_target_ =
                l.close_shown && l.close_button.contains(point) ? Target::AdClose : Target::AdOverlay;
            return down_target_;
        }
        for (const engine::UiBox& r : banner_rects(*service, engine::ui::screen_size()))
            if (r.contains(point)) return down_target_ = Target::Banner;
    }
    return down_target_ = engine::ui::pointer_down(point, pointer) ? Target::Canvas : Target::Nothing;
}

void PointerRouter::move(engine::Vector2 point, int pointer) {
    if (down_target_ == Target::Canvas) kits::touch::drag_pointer(point, pointer);
}

PointerRouter::Target PointerRouter::up(engine::Vector2 point, double now, int pointer) {
    const Target was = down_target_;
    down_target_ = Target::Nothing;
    switch (was) {
        case Target::Canvas:
            engine::ui::pointer_up(point, pointer);
            return Target::Canvas;
        case Target::AdClose:
        case Target::AdOverlay: {
            auto* service = ads();
            // The ad may have gone between press and release; there is then nothing to close or
            // click.
            if (!service || !service->on_screen()) return Target::Nothing;
            const auto ad = service->on_screen();
            const double show = service->settings().answer(ad->format).show_duration;
            const AdOverlayLayout l = ad_overlay_layout(*ad, show, now, engine::ui::screen_size());
            // Closing takes both a press and a release on the button. A press made during the
            // countdown was stored as AdOverlay, so letting go after the button appears does not
            // close the ad.
            if (was == Target::AdClose && l.close_shown && l.close_button.contains(point)) {
                service->finish_on_screen(kits::ads::ShowOutcome::WatchedToEnd);
                return Target::AdClose;
            }
            if (was == Target::AdOverlay && l.card.contains(point)) service->click_on_screen();
            return Target::AdOverlay;
        }
        case Target::Banner:
        case Target::Nothing:
            break;
    }
    return was;
}

}  // namespace app::view
