// The tween kit: our small tweening library. It runs delayed calls (on game time or on real time) and
// tweens an image's fill amount, a transform's position and a transform's rotation toward a target over a
// duration, with an easing and a completion callback.
//
// Ownership: TweenService is the engine's service (Engine::service<TweenService>()), made on first use and
// destroyed with the engine; delayed calls and tweens still pending then are dropped without running. The
// service, not a scene, owns every call and tween: a scene change never cancels a delayed call, so a call
// scheduled in one scene runs on time in the next. A tween holds its image or transform only as a Ref; when
// that target is destroyed (its scene unloaded, for one) the tween ends silently, without its callback.
//
// Timing: everything advances in the engine's late-frame step (after the late per-frame calls), once a
// frame. Game-time calls and tweens follow the scaled game clock; real-time ones ignore the time scale. A
// call or tween never completes inside the call that made it: at the earliest in the next late step, so a
// completion callback set right after making a tween is always in time. Calls that come due in one step
// run earliest first, the game-time ones before the real-time ones; calls not due cost a frame nothing. Each
// callback runs inside the engine's exception boundary (Engine::guarded): a throw ends only that callback,
// with one error line.
//
// What this module must not do: include game code, run callbacks off the main thread, or write a tween's
// property after the tween has ended. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/timers.h"
#include "engine/math/math.h"
#include "engine/ui/ui.h"

namespace kits::tween {

// --- Easing ------------------------------------------------------------------------------------------------

// How a tween's progress maps onto its value. Every curve starts at 0 and ends at 1 and stays inside 0..1.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine };

// The eased progress of `t` (held in 0..1; NaN counts as 0): 0 gives exactly 0, 1 gives exactly 1.
float apply_ease(Ease ease, float t);

// --- Delayed calls -----------------------------------------------------------------------------------------

// Identifies one delayed call for cancelling; 0 is never a real call. Ids are unique within the process.
using CallId = uint64_t;

// The object a delayed call belongs to. With a target given, the call does nothing once that object or
// component is destroyed; without one (the default) the call always runs.
class CallTarget {
  public:
    // No target: the call always runs.
    CallTarget() = default;
    CallTarget(const engine::Ref<engine::SceneObject>& object) : id_(object.id()), given_(true) {}
    CallTarget(const engine::Ref<engine::Component>& component)
        : id_(component.id()), given_(true), is_component_(true) {}
    // Any component type, e.g. Ref<Image>.
    template <class T, class = std::enable_if_t<std::is_base_of_v<engine::Component, T>>>
    CallTarget(const engine::Ref<T>& component) : id_(component.id()), given_(true), is_component_(true) {}
    CallTarget(engine::SceneObject& object) : CallTarget(engine::Ref<engine::SceneObject>(object)) {}
    CallTarget(engine::Component& component) : CallTarget(engine::Ref<engine::Component>(component)) {}

    // True when a target was given (even one already absent).
    bool given() const { return given_; }
    // True without a target, or while the given target lives.
    bool alive() const { return !given_ || engine::HandleTable::resolve(id_) != nullptr; }
    // The live component this target names, or nullptr (no target, absent, or a scene object).
    const engine::Component* component() const;
    // The handle of the given target (none without one).
    engine::HandleId id() const { return id_; }

  private:
    engine::HandleId id_;
    bool given_ = false;
    bool is_component_ = false;
};

// --- Tweens ------------------------------------------------------------------------------------------------

// How one tween runs.
struct TweenOptions {
    Ease ease = Ease::Linear;
    // True: counts real time, ignoring the time scale. False (default): counts game time.
    bool real_time = false;
};

// A small value that names one tween of the current engine; an empty handle names none. Every member is
// safe to call on an empty handle or on a tween that has ended (they then do nothing and return false).
class TweenHandle {
  public:
    TweenHandle() = default;
    // Sets the callback run once when the tween reaches its end value (it replaces an earlier one). Not
    // run when the tween is stopped without completing, replaced, or its target is destroyed. Returns *this.
    TweenHandle& on_complete(std::function<void()> callback);
    // Changes the easing of a running tween from its next step on. Returns *this.
    TweenHandle& set_ease(Ease ease);
    // True while the tween runs.
    bool active() const;
    // Ends the tween now. With `complete`, its target first jumps to the end value and the completion
    // callback runs (guarded); without, the target stays where it is. False when it was not running.
    bool stop(bool complete = false);
    // The tween's id (0 for an empty handle); unique within the process.
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

  private:
    friend class TweenService;
    explicit TweenHandle(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

// The engine's tween and delayed-call service. Reach it with TweenService::current() or use the free
// functions below, which do exactly that.
//
// One property, one tween: a new tween of an image's fill, a transform's position (world or local) or a
// transform's rotation (world or local) replaces the one already running on that property, which ends
// at once without its callback. Position and rotation tweens of one transform run side by side.
class TweenService final : public engine::FrameService {
  public:
    // The current engine's service, made on first use. Throws std::logic_error without an engine.
    static TweenService& current();

    // Runs `callback` once after `seconds` (negative counts as 0) of real time when `real_time`, else of
    // game time. With a target, nothing runs once the target is gone. Returns the call's id, or 0 when
    // nothing was scheduled: an empty callback, or a non-finite delay (refused with an error line).
    CallId delayed_call(double seconds, std::function<void()> callback, bool real_time = false,
                        CallTarget target = {});
    // Cancels a pending call; false when the id is unknown, already ran or was cancelled.
    bool cancel_call(CallId id);
    // True while the call waits to run.
    bool has_call(CallId id) const;
    // Delayed calls waiting to run.
    std::size_t pending_call_count() const;

    // Tweens the image's fill amount from its current value to `target` (held in 0..1) over `seconds`
    // (negative counts as 0). A NaN target or a non-finite duration is refused with an error line and
    // gives an empty handle. The end value is exactly the target.
    TweenHandle fill_to(engine::Image& image, float target, double seconds, TweenOptions options = {});
    // Moves the transform from its current world position to `world` over `seconds`; the end position is
    // exactly `world`. Non-finite targets or durations are refused (error line, empty handle).
    TweenHandle move_to(engine::Transform& transform, engine::Vector3 world, double seconds,
                        TweenOptions options = {});
    // The same in the parent's space (local position).
    TweenHandle move_local_to(engine::Transform& transform, engine::Vector3 local, double seconds,
                              TweenOptions options = {});
    // Turns the transform from its current world rotation to `world` by the shortest way (spherical
    // interpolation); the end rotation is exactly `world` normalised. Non-finite input is refused.
    TweenHandle rotate_to(engine::Transform& transform, engine::Quaternion world, double seconds,
                          TweenOptions options = {});
    // The same with world Euler angles in degrees (Quaternion::euler order). Spell the type: Vector3{...}.
    TweenHandle rotate_to(engine::Transform& transform, engine::Vector3 world_euler_deg, double seconds,
                          TweenOptions options = {});
    // Local-rotation versions of the two above.
    TweenHandle rotate_local_to(engine::Transform& transform, engine::Quaternion local, double seconds,
                                TweenOptions options = {});
    TweenHandle rotate_local_to(engine::Transform& transform, engine::Vector3 local_euler_deg, double seconds,
                                TweenOptions options = {});

    // Ends every running tween of this image or transform, as TweenHandle::stop does. Returns how many.
    int stop_tweens_of(const engine::Component& target, bool complete = false);
    // Tweens still running.
    std::size_t active_tween_count() const;

    // The engine's late step: runs the calls that came due and advances every tween.
    void late_frame() override;

  private:
    friend class TweenHandle;
    enum class Property : uint8_t { Fill, Position, LocalPosition, Rotation, LocalRotation };
    enum class Channel : uint8_t { Fill, Position, Rotation };
    struct Call {
        std::function<void()> callback;
        CallTarget target;
    };
    struct Tween {
        uint64_t id;
        Property property;
        engine::Ref<engine::Component> target;
        double start;  // on the clock named by options.real_time
        double duration;
        TweenOptions options;
        float from_fill, to_fill;
        engine::Vector3 from_position, to_position;
        engine::Quaternion from_rotation, to_rotation;
        std::function<void()> on_complete;
        bool live;
    };
    static Channel channel_of(Property p);
    static double now(bool real_time);
    TweenHandle start(Tween tween);
    template <class V>
    TweenHandle begin(const char* what, const char* needs, bool valid, Property property,
                      engine::Component& target, V to, double seconds, TweenOptions options);
    Tween* find(uint64_t id);
    const Tween* find(uint64_t id) const;
    // Writes the value at eased progress `e` (1 writes the exact end value); false when the target is gone.
    static bool apply(Tween& t, float e);
    void finish(Tween& t, bool complete);
    void run_calls();
    void step_tweens();

    engine::TimerList<Call> calls_;  // target: the call's target, when it has one
    std::vector<Tween> tweens_;
};

// --- Free functions on the current engine's service (each throws std::logic_error without an engine) -----

CallId delayed_call(double seconds, std::function<void()> callback, bool real_time = false,
                    CallTarget target = {});
bool cancel_call(CallId id);
TweenHandle fill_to(engine::Image& image, float target, double seconds, TweenOptions options = {});
TweenHandle move_to(engine::Transform& transform, engine::Vector3 world, double seconds,
                    TweenOptions options = {});
TweenHandle move_local_to(engine::Transform& transform, engine::Vector3 local, double seconds,
                          TweenOptions options = {});
TweenHandle rotate_to(engine::Transform& transform, engine::Quaternion world, double seconds,
                      TweenOptions options = {});
TweenHandle rotate_to(engine::Transform& transform, engine::Vector3 world_euler_deg, double seconds,
                      TweenOptions options = {});
TweenHandle rotate_local_to(engine::Transform& transform, engine::Quaternion local, double seconds,
                            TweenOptions options = {});
TweenHandle rotate_local_to(engine::Transform& transform, engine::Vector3 local_euler_deg, double seconds,
                            TweenOptions options = {});

}  // namespace kits::tween
