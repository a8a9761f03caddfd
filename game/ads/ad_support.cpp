/*
 * Implements the steps shared by the advertising facade and the format components. A RewardAction
 * carries up to two functions, and run() executes them in order and reports whether they
 * completed. The free functions build the load request, test whether the screen is occupied and
 * attach console lines and hooks to an advertisement's events, each handler checking its owner
 * first.
 */
#include "game/ads/ad_support.h"

#include "engine/core/console.h"
#include "engine/ui/format.h"

RewardAction RewardAction::paying(engine::Ref<engine::Component> target, std::function<void()> pay,
                                  std::function<void()> show) {
    // The constructor ties only the show part to the target; the payment is added afterwards and
    // is not subject to that tie.
    RewardAction action(target, std::move(show));
    action.pay_ = std::move(pay);
    return action;
}

bool RewardAction::run() const {
    if (!callable()) return false;
    // Copies, because either part may replace the stored action (a new request) while it runs.
    const std::function<void()> pay = pay_;
    const std::function<void()> callback = callback_;
    const engine::Ref<engine::Component> target = target_;
    const bool bound = bound_;
    bool ok = true;
    if (pay) ok = engine::Engine::guarded("reward payment", nullptr, [&pay] { pay(); });
    // The guarded call stands left of "&& ok", so the callback still runs after a failed payment.
    // With a payment that succeeds and a target that is gone, the callback is skipped and the
    // result stays true.
    if (callback && (!bound || target.alive()))
        ok = engine::Engine::guarded("reward callback", target.get(), [&callback] { callback(); }) && ok;
    return ok;
}

namespace ads_support {

kits::ads::AdRequest build_request() {
    kits::ads::AdRequest request;
    request.add_extra("IABUSPrivacy_String", "IAB_STRING");
    return request;
}

bool screen_taken() {
    return kits::ads::AdService::current().on_screen().has_value();
}

std::string paid_line(std::string_view pattern, const kits::ads::AdValue& value) {
    // The value is printed in micros without conversion: 12500 micros in USD gives "12500 USD" for
    // the pattern "{0} {1}".
    return engine::format(pattern, {value.value_micros, value.currency_code});
}

void register_handlers(kits::ads::FullScreenAd& ad, const EventLines& lines,
                       engine::Ref<engine::Component> owner, EventHooks hooks) {
    // Each handler: the owner must still live; its line first, then the format's own reaction.
    auto plain = [owner](std::string_view line, std::function<void()> hook) {
        // The line is captured as a view, not a copy, so the texts in EventLines must outlive
        // these handlers.
        return [owner, line, hook = std::move(hook)] {
            on_live(owner, "advertisement event", [&](engine::Component&) {
                engine::console::info(line);
                if (hook) hook();
            });
        };
    };
    ad.paid.subscribe([owner, pattern = lines.paid](const kits::ads::AdValue& value) {
        on_live(owner, "advertisement event",
                [&](engine::Component&) { engine::console::info(paid_line(pattern, value)); });
    });
    ad.impression_recorded.subscribe(plain(lines.impression, {}));
    ad.clicked.subscribe(plain(lines.clicked, std::move(hooks.clicked)));
    ad.full_screen_opened.subscribe(plain(lines.opened, {}));
    ad.full_screen_closed.subscribe(plain(lines.closed, std::move(hooks.closed)));
    ad.full_screen_failed_to_open.subscribe(
        [owner, line = lines.failed_to_open,
         hook = std::move(hooks.failed_to_open)](const kits::ads::AdError& e) {
            on_live(owner, "advertisement event", [&](engine::Component&) {
                engine::console::error(std::string(line) + e.to_string());
                if (hook) hook();
            });
        });
}

}  // namespace ads_support
