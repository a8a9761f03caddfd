// The tween kit's service: the delayed calls in the engine's timer list, and one list of tweens walked once a
// frame in the engine's late step. Tweens are only marked ended while the list is walked (a callback may
// start or stop others) and are swept out at the end of the step, so a steady frame does not allocate.
#include "kits/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/core/console.h"

namespace kits::tween {

namespace {

using engine::finite;

// Process-wide, so a handle kept from an earlier engine never names a tween of a later one.
uint64_t g_last_id = 0;

// Incremented before it is returned, so the first id is 1 and 0 stays free to mean an empty
// handle. The counter has no lock and relies on the main-thread rule.
uint64_t next_id() {
    return ++g_last_id;
}

// Clock values come from sums of frame times; this absorbs their rounding so a 2 s tween run in 1/60 s
// frames ends on the frame that reaches 2 s.
constexpr double kTimeSlack = 1e-9;

// Returns true when the caller must give up. Only NaN and the infinities are refused; a negative
// duration passes here and the callers raise it to 0 with std::max.
bool refuse_duration(const char* what, double seconds) {
    if (std::isfinite(seconds)) return false;
    engine::console::error(std::string("tween: ") + what + " needs a finite duration, not " +
                           std::to_string(seconds));
    return true;
}

}  // namespace

// --- Easing ------------------------------------------------------------------------------------------------

float apply_ease(Ease ease, float t) {
    // Written as a negation because every comparison with NaN is false: `t <= 0` would let NaN
    // through to the curves.
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            // InQuad turned around: t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375, so most of the change
            // comes early.
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The two halves must meet at t = 0.5, or the value would jump: 2 * 0.25 and 1 - 2 *
            // 0.25 are both 0.5.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            // Same joining rule as the quadratic form: at t = 0.5 both branches give 0.5, from 4 *
            // 0.125 and 1 - 4 * 0.125.
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(t * engine::mathf::kPi);
    }
    // Reached only by a value outside the enumerators, which then runs as Linear.
    return t;
}

// --- CallTarget --------------------------------------------------------------------------------------------

const engine::Component* CallTarget::component() const {
    // The flag guards the cast below. A scene object's id is held in the same field, and treating
    // what it resolves to as a Component would be wrong, so such a target gives nullptr even while
    // it lives.
    if (!given_ || !is_component_) return nullptr;
    return static_cast<const engine::Component*>(engine::HandleTable::resolve(id_));
}

// --- TweenHandle -------------------------------------------------------------------------------------------

namespace {
// Gives null instead of throwing when there is no engine, which lets the TweenHandle members be
// called after the engine has gone. TweenService::current() is the throwing way in.
TweenService* service_if_any() {
    engine::Engine* e = engine::Engine::try_current();
    return e ? e->find_service<TweenService>() : nullptr;
}
}  // namespace

TweenHandle& TweenHandle::on_complete(std::function<void()> callback) {
    // A callback given to a tween that has already ended is dropped, not run late, because find()
    // reports only live tweens.
    if (TweenService* s = service_if_any())
        if (auto* t = s->find(id_)) t->on_complete = std::move(callback);
    return *this;
}

// Progress is kept as time, not as an eased value, so a change in mid-run can make the property
// jump: at progress 0.5, going from Linear to InQuad moves the eased value from 0.5 to 0.25.
TweenHandle& TweenHandle::set_ease(Ease ease) {
    if (TweenService* s = service_if_any())
        if (auto* t = s->find(id_)) t->options.ease = ease;
    return *this;
}

bool TweenHandle::active() const {
    const TweenService* s = service_if_any();
    return s && s->find(id_) != nullptr;
}

bool TweenHandle::stop(bool complete) {
    TweenService* s = service_if_any();
    auto* t = s ? s->find(id_) : nullptr;
    if (!t) return false;
    // `t` points into the service's vector, and a completion callback may grow that vector, so the
    // pointer must not be used after this call.
    s->finish(*t, complete);
    return true;
}

// --- TweenService ------------------------------------------------------------------------------------------

TweenService& TweenService::current() {
    return engine::Engine::current().service<TweenService>();
}

// A start time and the elapsed time measured from it must come from the same clock, so callers
// pass the flag stored with the tween or call.
double TweenService::now(bool real_time) {
    const engine::Engine& e = engine::Engine::current();
    return real_time ? e.real_time() : e.game_time();
}

CallId TweenService::delayed_call(double seconds, std::function<void()> callback, bool real_time,
                                  CallTarget target) {
    if (!callback) return 0;
    if (refuse_duration("delayed_call", seconds)) return 0;
    const auto base = real_time ? engine::TimeBase::Real : engine::TimeBase::Game;
    // The due time is absolute on the chosen clock: at game time 10, a delay of 2 is due at 12 and
    // a delay of -2 at 10.
    const double due = now(real_time) + std::max(0.0, seconds);
    Call call{std::move(callback), target};
    // The target goes to the list as an id, so the list can drop the call, and also travels inside
    // the Call, so run_calls can name the owning component. A target that was given but is already
    // gone still takes the add_for branch; it must not turn into an untargeted call that runs
    // regardless.
    return target.given() ? calls_.add_for(target.id(), base, due, std::move(call))
                          : calls_.add(base, due, std::move(call));
}

bool TweenService::cancel_call(CallId id) {
    return calls_.cancel(id);  // lets go of what the callback captured at once
}

bool TweenService::has_call(CallId id) const {
    return calls_.pending(id);
}

std::size_t TweenService::pending_call_count() const {
    return calls_.size();
}

// World and local variants share a channel because they write the same transform state; two of
// them running together would overwrite each other each frame.
TweenService::Channel TweenService::channel_of(Property p) {
    switch (p) {
        case Property::Fill:
            return Channel::Fill;
        case Property::Position:
        case Property::LocalPosition:
            return Channel::Position;
        case Property::Rotation:
        case Property::LocalRotation:
            return Channel::Rotation;
    }
    return Channel::Fill;
}

TweenHandle TweenService::start(Tween tween) {
    // One property, one tween: the newer one takes over.
    for (Tween& t : tweens_)
        if (t.live && t.target == tween.target && channel_of(t.property) == channel_of(tween.property)) {
            // The old tween is only marked, not erased: this may run from a completion callback
            // while step_tweens walks the vector. Its callback is cleared now, so what it captured
            // need not wait for the sweep.
            t.live = false;
            t.on_complete = nullptr;
        }
    tween.id = next_id();
    tween.start = now(tween.options.real_time);
    tween.live = true;
    const uint64_t id = tween.id;
    // May reallocate, which invalidates every Tween pointer or reference taken earlier. Code that
    // can lead here through a callback must go back to the index or to locals.
    tweens_.push_back(std::move(tween));
    return TweenHandle(id);
}

// Every starter: the duration and the target value checked (a refusal writes "tween: <what> needs
// <needs>"), then the tween from the property's current value.
template <class V>
TweenHandle TweenService::begin(const char* what, const char* needs, bool valid, Property property,
                                engine::Component& target, V to, double seconds, TweenOptions options) {
    // Both checks come before start(), so a refused request leaves a tween already running on that
    // property untouched.
    if (refuse_duration(what, seconds)) return {};
    if (!valid) {
        engine::console::error(std::string("tween: ") + what + " needs " + needs);
        return {};
    }
    Tween t{};
    t.property = property;
    t.target = engine::Ref<engine::Component>(target);
    t.duration = std::max(0.0, seconds);
    t.options = options;
    // The value type picks the fields and the cast. The casts are unchecked, so each starter must
    // pair its property with the right component: Fill with an Image, the others with a Transform.
    // The start value is read now, so a tween that replaces a running one carries on from where
    // the property stands.
    if constexpr (std::is_same_v<V, float>) {
        t.from_fill = static_cast<engine::Image&>(target).fill_amount();
        t.to_fill = engine::mathf::clamp01(to);
    } else if constexpr (std::is_same_v<V, engine::Vector3>) {
        auto& tr = static_cast<engine::Transform&>(target);
        t.from_position = property == Property::Position ? tr.position() : tr.local_position();
        t.to_position = to;
    } else {
        auto& tr = static_cast<engine::Transform&>(target);
        t.from_rotation = property == Property::Rotation ? tr.rotation() : tr.local_rotation();
        // Normalised once here, since apply() writes this value as it is at the end and uses it
        // for slerp before that.
        t.to_rotation = to.normalized();
    }
    return start(std::move(t));
}

TweenHandle TweenService::fill_to(engine::Image& image, float target, double seconds, TweenOptions options) {
    // Only NaN is refused. An infinite target passes and is held to the range by clamp01, so
    // positive infinity fills to 1.
    return begin("fill_to", "a fill amount in 0..1, not nan", !std::isnan(target), Property::Fill, image,
                 target, seconds, options);
}

TweenHandle TweenService::move_to(engine::Transform& transform, engine::Vector3 world, double seconds,
                                  TweenOptions options) {
    return begin("move_to", "a finite target position", finite(world), Property::Position, transform, world,
                 seconds, options);
}

TweenHandle TweenService::move_local_to(engine::Transform& transform, engine::Vector3 local, double seconds,
                                        TweenOptions options) {
    return begin("move_local_to", "a finite target position", finite(local), Property::LocalPosition,
                 transform, local, seconds, options);
}

TweenHandle TweenService::rotate_to(engine::Transform& transform, engine::Quaternion world, double seconds,
                                    TweenOptions options) {
    return begin("rotate_to", "a finite target rotation", finite(world), Property::Rotation, transform, world,
                 seconds, options);
}

TweenHandle TweenService::rotate_to(engine::Transform& transform, engine::Vector3 world_euler_deg,
                                    double seconds, TweenOptions options) {
    // Checked before the conversion, while the angles can still be judged. The identity passed for
    // bad angles is a placeholder that begin() refuses before using it. As the angles become one
    // quaternion, whole turns are lost: from 0, a target of 270 degrees about one axis turns 90
    // the other way.
    const bool ok = finite(world_euler_deg);
    return begin("rotate_to", "finite Euler angles", ok, Property::Rotation, transform,
                 ok ? engine::Quaternion::euler(world_euler_deg) : engine::Quaternion::identity(), seconds,
                 options);
}

TweenHandle TweenService::rotate_local_to(engine::Transform& transform, engine::Quaternion local,
                                          double seconds, TweenOptions options) {
    return begin("rotate_local_to", "a finite target rotation", finite(local), Property::LocalRotation,
                 transform, local, seconds, options);
}

TweenHandle TweenService::rotate_local_to(engine::Transform& transform, engine::Vector3 local_euler_deg,
                                          double seconds, TweenOptions options) {
    const bool ok = finite(local_euler_deg);
    return begin("rotate_local_to", "finite Euler angles", ok, Property::LocalRotation, transform,
                 ok ? engine::Quaternion::euler(local_euler_deg) : engine::Quaternion::identity(), seconds,
                 options);
}

// An ended tween stays in the vector until the sweep but is reported as absent. The pointer is
// good only until tweens_ next grows or is swept.
TweenService::Tween* TweenService::find(uint64_t id) {
    if (id == 0) return nullptr;
    for (Tween& t : tweens_)
        if (t.id == id) return t.live ? &t : nullptr;
    return nullptr;
}

const TweenService::Tween* TweenService::find(uint64_t id) const {
    return const_cast<TweenService*>(this)->find(id);
}

int TweenService::stop_tweens_of(const engine::Component& target, bool complete) {
    // Copied before the loop, so matching does not touch `target` again after a callback that may
    // have destroyed it.
    const engine::HandleId id = target.handle();
    int stopped = 0;
    // By index: a completion callback may start new tweens, which this call leaves alone.
    for (std::size_t i = 0, n = tweens_.size(); i < n; ++i)
        if (tweens_[i].live && tweens_[i].target.id() == id) {
            finish(tweens_[i], complete);
            ++stopped;
        }
    return stopped;
}

std::size_t TweenService::active_tween_count() const {
    // The vector's size would count too many, as ended tweens stay in it until the next sweep.
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.live; }));
}

bool TweenService::apply(Tween& t, float e) {
    engine::Component* c = t.target.get();
    if (!c) return false;
    // The end value is written directly, because interpolating at 1 can miss it by a rounding
    // error.
    const bool at_end = e >= 1;
    switch (t.property) {
        case Property::Fill:
            static_cast<engine::Image*>(c)->set_fill_amount(
                at_end ? t.to_fill : engine::mathf::lerp_unclamped(t.from_fill, t.to_fill, e));
            break;
        case Property::Position:
        case Property::LocalPosition: {
            const engine::Vector3 p =
                at_end ? t.to_position : engine::Vector3::lerp_unclamped(t.from_position, t.to_position, e);
            auto* tr = static_cast<engine::Transform*>(c);
            if (t.property == Property::Position)
                tr->set_position(p);
            else
                tr->set_local_position(p);
            break;
        }
        case Property::Rotation:
        case Property::LocalRotation: {
            const engine::Quaternion q =
                at_end ? t.to_rotation : engine::Quaternion::slerp(t.from_rotation, t.to_rotation, e);
            auto* tr = static_cast<engine::Transform*>(c);
            if (t.property == Property::Rotation)
                tr->set_rotation(q);
            else
                tr->set_local_rotation(q);
            break;
        }
    }
    return true;
}

void TweenService::finish(Tween& t, bool complete) {
    // Cleared before anything else runs, so a callback that stops its own handle finds no live
    // tween and the completion cannot run twice.
    t.live = false;
    // Moved to a local because the vector may reallocate while the callback runs, which would
    // destroy the function object being executed.
    std::function<void()> callback = std::move(t.on_complete);
    t.on_complete = nullptr;
    if (!complete || !apply(t, 1)) return;  // a tween whose target is gone ends silently
    const engine::Component* owner = t.target.get();
    // `t` may move while the callback runs (it can start tweens); only locals are used from here.
    if (callback) engine::Engine::guarded("tween completion", owner, callback);
}

void TweenService::run_calls() {
    // Calls scheduled by a running callback wait for the next step, so a zero delay cannot loop; calls
    // whose target is gone are dropped by the list.
    auto fire = [](engine::TimerId, Call& c, void*) {
        // The owner is null for a call without a target or with a scene object as target.
        engine::Engine::guarded("delayed call", c.target.component(), c.callback);
    };
    calls_.fire_due(engine::TimeBase::Game, now(false) + kTimeSlack, fire);
    calls_.fire_due(engine::TimeBase::Real, now(true) + kTimeSlack, fire);
}

void TweenService::step_tweens() {
    // The count is fixed before the walk, so tweens appended by completion callbacks get their
    // first step next frame.
    for (std::size_t i = 0, n = tweens_.size(); i < n; ++i) {
        Tween& t = tweens_[i];
        if (!t.live) continue;
        const double elapsed = now(t.options.real_time) - t.start;
        // The zero-duration test comes first and also keeps the division below from dividing by
        // zero.
        if (t.duration <= 0 || elapsed + kTimeSlack >= t.duration) {
            finish(t, true);
            continue;
        }
        // For a tween started at 10 with duration 2, time 10.5 gives 0.25; InQuad makes that
        // 0.0625, so a fill from 0.2 to 1 is set to 0.25. The narrowing to float can itself round
        // up to 1 just before the end.
        const float progress = static_cast<float>(std::max(0.0, elapsed) / t.duration);
        // Short of the end, an easing that rounds up to 1 must not be taken for the end.
        const float e = std::min(apply_ease(t.options.ease, progress), std::nextafter(1.0f, 0.0f));
        // Marked directly instead of through finish(), so the callback is discarded without
        // running when the target is gone.
        if (!apply(t, e)) t.live = false;
    }
    // The only place where entries are erased. It must stay after the walk, since erasing shifts
    // later tweens to lower indexes.
    std::erase_if(tweens_, [](const Tween& t) { return !t.live; });
}

void TweenService::late_frame() {
    // Calls go first, so a tween started by a delayed call is already in the list and gets its
    // first step in this same frame.
    run_calls();
    step_tweens();
}

// --- Free functions ----------------------------------------------------------------------------------------

CallId delayed_call(double seconds, std::function<void()> callback, bool real_time, CallTarget target) {
    return TweenService::current().delayed_call(seconds, std::move(callback), real_time, target);
}

bool cancel_call(CallId id) {
    // Throws without an engine, as current() does, whereas TweenHandle::stop just returns false.
    return TweenService::current().cancel_call(id);
}

TweenHandle fill_to(engine::Image& image, float target, double seconds, TweenOptions options) {
    return TweenService::current().fill_to(image, target, seconds, options);
}

TweenHandle move_to(engine::Transform& transform, engine::Vector3 world, double seconds,
                    TweenOptions options) {
    return TweenService::current().move_to(transform, world, seconds, options);
}

TweenHandle move_local_to(engine::Transform& transform, engine::Vector3 local, double seconds,
                          TweenOptions options) {
    // Replaces a running move_to on the same transform, as both use the position channel.
    return TweenService::current().move_local_to(transform, local, seconds, options);
}

TweenHandle rotate_to(engine::Transform& transform, engine::Quaternion world, double seconds,
                      TweenOptions options) {
    return TweenService::current().rotate_to(transform, world, seconds, options);
}

TweenHandle rotate_to(engine::Transform& transform, engine::Vector3 world_euler_deg, double seconds,
                      TweenOptions options) {
    // The angles are passed on unconverted, so the service can check them before they become a
    // quaternion.
    return TweenService::current().rotate_to(transform, world_euler_deg, seconds, options);
}

TweenHandle rotate_local_to(engine::Transform& transform, engine::Quaternion local, double seconds,
                            TweenOptions options) {
    return TweenService::current().rotate_local_to(transform, local, seconds, options);
}

TweenHandle rotate_local_to(engine::Transform& transform, engine::Vector3 local_euler_deg, double seconds,
                            TweenOptions options) {
    return TweenService::current().rotate_local_to(transform, local_euler_deg, seconds, options);
}

}  // namespace kits::tween
