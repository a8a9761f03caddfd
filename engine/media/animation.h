// Animation: animator parameter tables, rigging constraints and cut-scene directors.
//
// Nothing here poses a skeleton or samples curves. An Animator is the table of named parameters the game
// writes (a window front end may read it, and its state name, to pick a pose). A two-bone IK constraint is
// the weight the game sets and its target and hint; it solves nothing. A multi-parent constraint does move
// its object, because game objects (a carried tool) must really follow their chosen parent. A director is
// a timeline clock with optional timed actions and an optional camera path (a flight that moves one
// transform through timed keys), which is all a headless cut-scene needs.
//
// Ownership: all four are components owned by their objects; they refer to other objects only through
// Ref<Transform>, so a destroyed target or source simply reads absent. Timed actions are owned by their
// director. Must not: keep raw pointers across frames, or allocate in a steady frame (parameter lookups take
// a string_view and find existing entries without building a string). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

// --- Animator ----------------------------------------------------------------------------------------------

// What a named animator parameter holds.
enum class ParameterKind { Bool, Float, Int, Trigger };

// Named parameters of an animated model. Setting a name creates it; a name holds one value of one kind,
// and setting it with another kind replaces it. Reading an unknown name, or a name of another kind,
// returns the kind's default (false, 0, 0, unset) and is not an error. Parameters can be set and read
// while the animator is disabled.
class Animator : public Component {
  public:
    // Creates or overwrites `name` as a bool.
    void set_bool(std::string_view name, bool value);
    // The bool `name`; false when unknown or not a bool.
    bool get_bool(std::string_view name) const;
    // Creates or overwrites `name` as a float; a non-finite value is ignored (with a warning line).
    void set_float(std::string_view name, float value);
    // The float `name`; 0 when unknown or not a float.
    float get_float(std::string_view name) const;
    // Creates or overwrites `name` as an integer.
    void set_int(std::string_view name, int value);
    // The integer `name`; 0 when unknown or not an integer.
    int get_int(std::string_view name) const;
    // Creates `name` as a trigger, set. It stays set until reset or consumed.
    void set_trigger(std::string_view name);
    // Unsets the trigger `name`; an unknown name or one of another kind is left alone (nothing created).
    void reset_trigger(std::string_view name);
    // True while the trigger `name` is set; false when unknown or not a trigger.
    bool get_trigger(std::string_view name) const;
    // True when the trigger `name` was set, and unsets it; what a state change that reacts to it calls.
    bool consume_trigger(std::string_view name);

    // True once `name` has been set with any kind.
    bool has_parameter(std::string_view name) const { return params_.find(name) != params_.end(); }
    // The kind `name` holds, or nothing when unknown.
    std::optional<ParameterKind> parameter_kind(std::string_view name) const;
    // Number of parameters created.
    int parameter_count() const { return static_cast<int>(params_.size()); }

    // The current state name for drawing ("" until code sets one); the engine never changes it.
    const std::string& state() const { return state_; }
    // Any text; the engine only stores it.
    void set_state(std::string state) { state_ = std::move(state); }

  private:
    struct Parameter {
        ParameterKind kind = ParameterKind::Bool;
        float f = 0;
        int i = 0;
        bool b = false;  // bool value, or the trigger's set flag
    };
    Parameter& slot(std::string_view name, ParameterKind kind);
    const Parameter* find(std::string_view name, ParameterKind kind) const;

    std::map<std::string, Parameter, std::less<>> params_;
    std::string state_;
};

// --- Rigging constraints -----------------------------------------------------------------------------------

// A two-bone inverse-kinematics constraint (a hand on a hose, a hand on a carried object). It solves
// nothing headless: the weight is what the game reads and writes, and the references are scene data.
class TwoBoneIKConstraint : public Component {
  public:
    // How much the limb follows the target: 0 not at all, 1 fully. 1 by default.
    float weight() const { return weight_; }
    // Clamped to 0..1; NaN becomes 0.
    void set_weight(float weight);
    // Where the limb's end reaches; may be absent.
    const Ref<Transform>& target() const { return target_; }
    void set_target(Ref<Transform> target) { target_ = std::move(target); }
    // Which way the middle joint bends; may be absent.
    const Ref<Transform>& hint() const { return hint_; }
    void set_hint(Ref<Transform> hint) { hint_ = std::move(hint); }

  private:
    float weight_ = 1.0f;
    Ref<Transform> target_;
    Ref<Transform> hint_;
};

// One parent candidate of a MultiParentConstraint.
struct ConstraintSource {
    Ref<Transform> transform;  // the candidate parent; an absent one is skipped
    float weight = 1.0f;       // 0..1 (clamped when handed to the constraint)
};

// Puts its object on a weighted blend of several candidate parents (ground, hand, back). Each late frame,
// while enabled on an active object, when the total weight of the live sources is above 0: world position
// := the weight-averaged position of the sources; world rotation := their weighted blend (pairwise
// spherical interpolation in source order, exact for two sources). With total weight 0 the object stays
// where it is. Running in the late step means it sees where frame calls and sequences put the sources this
// frame; constraints run in the order they were added, so one whose source is another constrained object
// added later follows it a frame behind.
class MultiParentConstraint : public Component {
  public:
    // Appends a source; the weight is clamped to 0..1 (NaN becomes 0). Returns its index.
    int add_source(Ref<Transform> transform, float weight = 1.0f);
    int source_count() const { return sources_.size(); }
    // The sources in order; copy, edit and hand back with set_sources.
    const Array<ConstraintSource>& sources() const { return sources_; }
    // Replaces every source; weights are clamped to 0..1 (NaN becomes 0).
    void set_sources(Array<ConstraintSource> sources);
    // Weight of source `index`; throws MissingReference when out of range.
    float source_weight(int index) const { return sources_[index].weight; }
    // Clamped to 0..1 (NaN becomes 0); throws MissingReference when `index` is out of range.
    void set_source_weight(int index, float weight);
    // Moves the object to the blend now (what the late frame does); false when the total weight is 0.
    bool apply();

    // The late step: apply().
    void on_late_frame() override { apply(); }

  private:
    Array<ConstraintSource> sources_;
};

// --- Director ----------------------------------------------------------------------------------------------

// What a director reports; a level's cut-scene wait ends when it leaves Playing.
enum class DirectorState { Stopped, Playing };

// One key of a director's path: where the moved transform is at `at` seconds into the timeline and the
// world point it looks at.
struct PathKey {
    double at = 0;
    Vector3 position;
    Vector3 look_at;
};

// What a director does when its timeline reaches the end. Either way it stops.
enum class DirectorEnd {
    Reset,  // time goes back to 0
    Hold,   // time stays at the duration (the last pose held)
};

// A cut-scene timeline player. It plays when its object comes on (unless play_on_wake is cleared), advances
// by game time in its per-frame call (so the time scale slows it and a sequence waiting on it, resumed
// later in the same frame, sees the new state), stops at its end, and stops when switched off or
// disabled. Timed actions fire once per play, in time order, in the frame the timeline reaches their time;
// an action at the duration fires before the director stops, one past the duration never fires. Each
// action runs inside the engine's exception boundary; it may stop, restart or switch off the director,
// which ends that frame's remaining actions.
class Director : public Component {
  public:
    Director() = default;
    // A director of `seconds` length (see set_duration).
    explicit Director(double seconds) { set_duration(seconds); }

    // Timeline length in seconds, >= 0; 0 by default.
    double duration() const { return duration_; }
    // A negative or non-finite value is refused with an error line.
    void set_duration(double seconds);
    // Plays each time the director comes on (enabled on an active object). True by default.
    bool play_on_wake() const { return play_on_wake_; }
    void set_play_on_wake(bool on) { play_on_wake_ = on; }
    // Reset by default.
    DirectorEnd end_mode() const { return end_mode_; }
    void set_end_mode(DirectorEnd mode) { end_mode_ = mode; }

    // Starts from time 0 when stopped; no effect while playing. On a director that is off: one warning
    // line and nothing else.
    void play();
    // Stops; time goes back to 0. No effect when stopped.
    void stop();
    // Playing from play() until the end, stop() or switching off.
    DirectorState state() const { return playing_ ? DirectorState::Playing : DirectorState::Stopped; }
    bool is_playing() const { return playing_; }
    // Seconds into the timeline, 0..duration.
    double time() const { return time_; }

    // Adds `action` at `seconds` into the timeline (negative or non-finite counts as 0). Added while
    // playing at a time already passed, it first fires on the next play.
    void add_action(double seconds, std::function<void()> action);
    // The path track: while playing, each advance puts `target` on a smooth curve through the keys'
    // positions (uniform Catmull-Rom, straight past the end keys; before the first key at the first, after
    // the last at the last) and turns it toward the same curve through their look-at points (world up; no
    // turn when the two meet). Keys are sorted by time; non-finite values are refused with an error line and
    // keep the old path. An empty list or an absent target clears the track. Play puts the target on the path
    // at once.
    void set_path(Ref<Transform> target, std::vector<PathKey> keys);
    int path_key_count() const { return static_cast<int>(path_.size()); }
    // The path's position and look-at point at `seconds` (clamped to the keys); nullopt without keys.
    std::optional<PathKey> sample_path(double seconds) const;

    // Number of timed actions added (fired or not).
    int action_count() const { return static_cast<int>(actions_.size()); }
    // Removes every timed action (also from inside one: the rest of that frame's actions do not run).
    void clear_actions() { actions_.clear(); }

    // Plays when play_on_wake is set.
    void on_enable() override;
    // Stops (time back to 0).
    void on_disable() override { stop(); }
    // Advances the timeline by the game time since the last advance, fires due actions, stops at the end.
    void on_frame() override;

  private:
    struct Action {
        double at = 0;
        std::shared_ptr<std::function<void()>> call;  // shared, so firing survives the list changing
        bool fired = false;
    };
    void advance_to(double t);
    void apply_path() const;

    double duration_ = 0;
    bool play_on_wake_ = true;
    DirectorEnd end_mode_ = DirectorEnd::Reset;
    bool playing_ = false;
    double time_ = 0;
    double last_game_time_ = 0;    // game time the timeline was last advanced to
    uint32_t run_ = 0;             // bumped on every play and stop, so an action can tell it was interrupted
    std::vector<Action> actions_;  // sorted by time, stable for equal times
    Ref<Transform> path_target_;   // moved by the path track
    std::vector<PathKey> path_;    // sorted by time
};

}  // namespace engine
