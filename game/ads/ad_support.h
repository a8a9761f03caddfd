// Small pieces the advertising facade and its six format components share: the reward callback bound to
// the component it pays into, the one advertisement request every load sends, and the helper that lets a
// kit answer reach a component only while that component lives, and the test every full-screen show makes
// before it asks the kit.
//
// Ownership: a RewardAction owns its function and holds its target only as a checked Ref, so an action
// kept by the facade (which survives scene changes) never keeps a caller's scene object alive and never
// calls into one that is gone. Must not: throw towards the kit (every answer runs inside the engine's
// boundary), or build requests with any extra beyond the single privacy string.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "kits/ads/ads.h"

// A parameterless reward callback and, optionally, the component it pays into.
class RewardAction {
  public:
    // No callback: running it does nothing.
    RewardAction() = default;
    // A callback tied to `target`: it runs only while that component (and so its object) lives. An empty
    // Ref ties it to nothing, for callers that touch no scene object.
    RewardAction(engine::Ref<engine::Component> target, std::function<void()> callback)
        : target_(target), bound_(target.id().slot != 0), callback_(std::move(callback)) {}
    // A callback tied to no component; runs whenever the reward is earned.
    explicit RewardAction(std::function<void()> callback) : callback_(std::move(callback)) {}
    // A reward in two parts, so that leaving the screen while the advertisement plays costs the player
    // nothing: `pay` (what lasts: coins and unlocks in the store; it must touch no scene object) runs
    // whenever the reward is earned, `show` (the asking screen's widgets) after it, only while `target`
    // lives. Either may be empty.
    static RewardAction paying(engine::Ref<engine::Component> target, std::function<void()> pay,
                               std::function<void()> show);

    // True when there is a callback (whether or not its target still lives).
    bool has_callback() const { return static_cast<bool>(callback_) || static_cast<bool>(pay_); }
    // True when running it now would do something: a payment, or a callback whose target, if any, lives.
    bool callable() const { return pay_ || (callback_ && (!bound_ || target_.alive())); }
    // Runs the payment, then the callback when its target lives, each inside the engine's boundary; a
    // throw ends only that part, with one console error line. Returns true when what ran ran to its end.
    bool run() const;
    // The component the reward pays into; empty for an unbound action.
    engine::Ref<engine::Component> target() const { return target_; }

  private:
    engine::Ref<engine::Component> target_;
    bool bound_ = false;  // a target was given; once it is gone the callback is dead
    std::function<void()> callback_;
    std::function<void()> pay_;  // runs whatever became of the target
};

namespace ads_support {

// The request every advertisement load sends: exactly one extra, "IABUSPrivacy_String" = "IAB_STRING".
kits::ads::AdRequest build_request();

// Runs `f(component)` inside the engine's boundary, named `what`, when `ref` still lives; otherwise does
// nothing. Used for every kit answer, which may arrive after its component was destroyed.
template <class C, class F>
void on_live(const engine::Ref<C>& ref, const char* what, F&& f) {
    C* c = ref.get();
    if (!c) return;
    engine::Engine::guarded(what, c, [&] { f(*c); });
}

// --- The load steps the four full-screen formats share
// ------------------------------------------------------
//
// A load first destroys the advertisement the component still holds (destroy_held), then goes out with a
// fresh ticket (send_load); the kit's answer reaches the component only while it lives (a fill for a
// component that is gone is destroyed at once) and is sorted by accept_load.

// Destroys and forgets the advertisement `held`, if any.
template <class Ad>
void destroy_held(std::shared_ptr<Ad>& held) {
    if (!held) return;
    held->destroy();
    held.reset();
}

// Sends one load with the next ticket of `tickets`: send(request, callback) calls the kit's load, and the
// callback hands the answer to (owner.*answer)(ticket, ad, error), named `what`, while the owner lives.
template <class Ad, class Owner, class Send>
void send_load(Owner& owner, uint64_t& tickets, const char* what,
               void (Owner::*answer)(uint64_t, std::shared_ptr<Ad>, std::optional<kits::ads::AdError>),
               Send&& send) {
    const uint64_t ticket = ++tickets;
    send(build_request(), [self = engine::Ref<Owner>(&owner), ticket, what, answer](
                              std::shared_ptr<Ad> ad, std::optional<kits::ads::AdError> error) {
        // Nobody is left to hold it: release it rather than leave it to the kit.
        if (!self && ad) ad->destroy();
        on_live(self, what, [&](Owner& c) { (c.*answer)(ticket, std::move(ad), std::move(error)); });
    });
}

enum class LoadAnswer {
    Failed,  // an error or no advertisement: the error line was written
    Stale,   // not to be kept (a newer load is under way, say): this fill was destroyed
    Loaded,  // kept in `held`, the loaded line written; the caller registers its handlers
};

// Sorts a load's answer. `keep`: a fill may be kept (for most formats: its ticket is the newest one sent).
// `failed_line` and `loaded_line` are followed by the kit's error text and response text.
template <class Ad>
LoadAnswer accept_load(bool keep, const std::shared_ptr<Ad>& ad,
                       const std::optional<kits::ads::AdError>& error, std::string_view failed_line,
                       std::string_view loaded_line, std::shared_ptr<Ad>& held) {
    if (error || !ad) {
        engine::console::error(std::string(failed_line) + (error ? error->to_string() : std::string()));
        return LoadAnswer::Failed;
    }
    if (!keep) {
        ad->destroy();
        return LoadAnswer::Stale;
    }
    engine::console::info(std::string(loaded_line) + ad->response_info().to_string());
    held = ad;
    return LoadAnswer::Loaded;
}

// --- The show step they share --------------------------------------------------------------------------
//
// Every show first asks screen_taken(): while a full-screen advertisement of any format holds the screen
// the kit would refuse another show with a failed-to-open error line, so the request is dropped quietly
// instead, as if nothing were loaded for it, and whatever is held stays held.

// True while a full-screen advertisement of any format holds the screen.
bool screen_taken();

// The console texts of one full-screen format's events (see the format components).
struct EventLines {
    std::string_view paid;        // a "{0} {1}" pattern: value in micros, currency code
    std::string_view impression;  // impression recorded
    std::string_view clicked;
    std::string_view opened;          // full screen content opened
    std::string_view closed;          // full screen content closed
    std::string_view failed_to_open;  // error line; the kit's error text follows
};

// What a format does beyond its console line on three of the events; empty hooks do nothing.
struct EventHooks {
    std::function<void()> clicked;
    std::function<void()> closed;
    std::function<void()> failed_to_open;
};

// Attaches the console lines and hooks to `ad`'s events. Every handler runs only while `owner` lives and
// inside the engine's boundary; the handlers keep no reference to the advertisement itself.
void register_handlers(kits::ads::FullScreenAd& ad, const EventLines& lines,
                       engine::Ref<engine::Component> owner, EventHooks hooks = {});

// One of the "... paid {0} {1}." lines: {0} the paid value in micros (the kit's integer), {1} the
// currency code.
std::string paid_line(std::string_view pattern, const kits::ads::AdValue& value);

}  // namespace ads_support
