// Animation without a skeleton: parameter tables, constraint weights, a parent blend and timeline clocks.
#include "engine/media/animation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"

namespace engine {

namespace {

// The NaN test must come first: both comparisons below are false for NaN, so it would fall through
// and be stored as the weight.
float clamp_weight(float w) {
    if (std::isnan(w)) return 0.0f;
    return w < 0 ? 0.0f : w > 1 ? 1.0f : w;
}

// A timeline counts as finished this close to its end, so summed frame times do not cost a frame.
constexpr double kEndTolerance = 1e-9;

}  // namespace

// --- Animator ----------------------------------------------------------------------------------------------

Animator::Parameter& Animator::slot(std::string_view name, ParameterKind kind) {
    // Insertion and change of kind both happen here, which makes this the write path; readers go
    // through find() and create nothing. The key string is built only when the name is new. A
    // fresh entry starts as Bool, so for another kind the next check rewrites it. That check also
    // clears the old fields, so a float 2.5 that becomes an int leaves no 2.5 behind.
    auto it = params_.find(name);
    if (it == params_.end()) it = params_.emplace(std::string(name), Parameter{}).first;
    if (it->second.kind != kind) it->second = Parameter{kind, 0, 0, false};
    return it->second;
}

const Animator::Parameter* Animator::find(std::string_view name, ParameterKind kind) const {
    // A kind mismatch is reported the same way as an unknown name, so the getters need a single
    // null test to fall back to their default. The pointer refers to the map entry itself.
    auto it = params_.find(name);
    if (it == params_.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

void Animator::set_bool(std::string_view name, bool value) {
    slot(name, ParameterKind::Bool).b = value;
}

bool Animator::get_bool(std::string_view name) const {
    const Parameter* p = find(name, ParameterKind::Bool);
    return p && p->b;
}

void Animator::set_float(std::string_view name, float value) {
    // Tested before slot() runs, so a refused value neither creates the name nor replaces a
    // parameter of another kind.
    if (!std::isfinite(value)) {
        console::warning("Animator.set_float on \"" + this->name() + "\": \"" + std::string(name) +
                         "\" refuses a non-finite value; it keeps its value");
        return;
    }
    slot(name, ParameterKind::Float).f = value;
}

float Animator::get_float(std::string_view name) const {
    const Parameter* p = find(name, ParameterKind::Float);
    return p ? p->f : 0.0f;
}

void Animator::set_int(std::string_view name, int value) {
    slot(name, ParameterKind::Int).i = value;
}

int Animator::get_int(std::string_view name) const {
    const Parameter* p = find(name, ParameterKind::Int);
    return p ? p->i : 0;
}

void Animator::set_trigger(std::string_view name) {
    slot(name, ParameterKind::Trigger).b = true;
}

void Animator::reset_trigger(std::string_view name) {
    auto it = params_.find(name);
    if (it != params_.end() && it->second.kind == ParameterKind::Trigger) it->second.b = false;
}

bool Animator::get_trigger(std::string_view name) const {
    const Parameter* p = find(name, ParameterKind::Trigger);
    return p && p->b;
}

bool Animator::consume_trigger(std::string_view name) {
    auto it = params_.find(name);
    // Looks the name up directly instead of through slot(), so asking about an unknown name or
    // another kind leaves the table unchanged.
    if (it == params_.end() || it->second.kind != ParameterKind::Trigger || !it->second.b) return false;
    it->second.b = false;
    return true;
}

std::optional<ParameterKind> Animator::parameter_kind(std::string_view name) const {
    auto it = params_.find(name);
    if (it == params_.end()) return std::nullopt;
    return it->second.kind;
}

// --- Constraints -------------------------------------------------------------------------------------------

void TwoBoneIKConstraint::set_weight(float weight) {
    weight_ = clamp_weight(weight);
}

int MultiParentConstraint::add_source(Ref<Transform> transform, float weight) {
    sources_.push_back({std::move(transform), clamp_weight(weight)});
    return sources_.size() - 1;
}

void MultiParentConstraint::set_sources(Array<ConstraintSource> sources) {
    for (auto& s : sources) s.weight = clamp_weight(s.weight);
    sources_ = std::move(sources);
}

void MultiParentConstraint::set_source_weight(int index, float weight) {
    sources_[index].weight = clamp_weight(weight);
}

bool MultiParentConstraint::apply() {
    float total = 0;
    Vector3 position;
    Quaternion rotation;
    for (const ConstraintSource& s : sources_) {
        Transform* t = s.transform.get();
        if (!t || s.weight <= 0) continue;
        const float before = total;
        // The total is raised before the slerp, so the share is s.weight / total. Three sources of
        // weight 1 fold in at 1 (taken directly), 1/2 and 1/3. Skipping zero weights above keeps
        // this division away from 0/0.
        total += s.weight;
        position += t->position() * s.weight;
        // Folding each source in by its share of the weight so far gives the exact slerp for two sources.
        rotation = before == 0 ? t->rotation() : Quaternion::slerp(rotation, t->rotation(), s.weight / total);
    }
    if (total <= 0) return false;
    Transform& own = transform();
    own.set_position(position / total);
    own.set_rotation(rotation);
    return true;
}

// --- Director ----------------------------------------------------------------------------------------------

void Director::set_duration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        console::error(
            "Director.set_duration: the duration must be a finite number of seconds of 0 or more, not " +
            std::to_string(seconds));
        return;
    }
    duration_ = seconds;
    // Keeps time within 0..duration. Shortening a playing timeline below its current time makes
    // the next on_frame() reach the end.
    if (time_ > duration_) time_ = duration_;
}

void Director::play() {
    if (!is_active_and_enabled()) {
        console::warning("Director.play on \"" + name() +
                         "\": the director is disabled or its object is off");
        return;
    }
    if (playing_) return;
    playing_ = true;
    // A stop() followed by play() inside an action leaves playing_ true again, so the flag alone
    // cannot show the interruption; the changed counter does.
    ++run_;
    time_ = 0;
    // Sets the baseline on_frame() measures from, so game time that passed before this play is not
    // counted.
    last_game_time_ = Engine::current().game_time();
    for (Action& a : actions_) a.fired = false;
    apply_path();
}

void Director::stop() {
    if (!playing_) return;
    playing_ = false;
    ++run_;
    time_ = 0;
}

void Director::add_action(double seconds, std::function<void()> action) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // An action already passed starts out marked as fired. At time 3, one added at 2 waits for the
    // next play, while one added at exactly 3 is still due.
    Action a{seconds, std::make_shared<std::function<void()>>(std::move(action)),
             playing_ && seconds < time_};
    // upper_bound inserts after entries of equal time, so actions sharing a time fire in the order
    // they were added.
    auto at = std::upper_bound(actions_.begin(), actions_.end(), seconds,
                               [](double s, const Action& other) { return s < other.at; });
    actions_.insert(at, std::move(a));
}

void Director::on_enable() {
    if (play_on_wake_) play();
}

void Director::on_frame() {
    if (!playing_) return;
    const double now = Engine::current().game_time();
    const double t = std::min(duration_, time_ + (now - last_game_time_));
    last_game_time_ = now;
    advance_to(t);
}

void Director::set_path(Ref<Transform> target, std::vector<PathKey> keys) {
    // All keys are checked before anything is assigned, so one bad key leaves the old target and
    // path in place together.
    for (const PathKey& k : keys) {
        if (!std::isfinite(k.at) || !finite(k.position) || !finite(k.look_at)) {
            console::error("Director.set_path on \"" + name() + "\": every key needs finite numbers");
            return;
        }
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const PathKey& a, const PathKey& b) { return a.at < b.at; });
    if (keys.empty() || !target) {
        path_target_.reset();
        path_.clear();
        return;
    }
    path_target_ = target;
    path_ = std::move(keys);
}

namespace {

// Uniform Catmull-Rom between p1 and p2 at u in [0, 1].
Vector3 catmull_rom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    // At u = 0 the sum reduces to p1 and at u = 1 to p2, so the curve passes through its keys; p0
    // and p3 only shape the tangents.
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

}  // namespace

std::optional<PathKey> Director::sample_path(double seconds) const {
    if (path_.empty()) return std::nullopt;
    const std::size_t n = path_.size();
    // The returned key carries the requested time, not the time of the end key it was clamped to.
    if (seconds <= path_.front().at) return PathKey{seconds, path_.front().position, path_.front().look_at};
    if (seconds >= path_.back().at) return PathKey{seconds, path_.back().position, path_.back().look_at};
    // Finds the segment holding `seconds`, stopping at the last one. With key times 0, 2, 2, 5 and
    // seconds = 2 it settles on the segment 2..5, so of two keys at the same time the later one
    // takes over.
    std::size_t i = 0;
    while (i + 2 < n && path_[i + 1].at <= seconds) ++i;
    const PathKey& a = path_[i];
    const PathKey& b = path_[i + 1];
    // Past either end the curve continues straight: a phantom key mirrored through the end key.
    const PathKey before =
        i > 0 ? path_[i - 1] : PathKey{0, a.position * 2.0f - b.position, a.look_at * 2.0f - b.look_at};
    // With just two keys both neighbours are phantoms: positions 0 and 1 give -1 and 2, and the
    // curve reduces to u, a straight line.
    const PathKey after =
        i + 2 < n ? path_[i + 2] : PathKey{0, b.position * 2.0f - a.position, b.look_at * 2.0f - a.look_at};
    const double span = b.at - a.at;
    const float u = span > 0 ? static_cast<float>((seconds - a.at) / span) : 1.0f;
    return PathKey{seconds, catmull_rom(before.position, a.position, b.position, after.position, u),
                   catmull_rom(before.look_at, a.look_at, b.look_at, after.look_at, u)};
}

void Director::apply_path() const {
    Transform* target = path_target_.get();
    if (!target) return;
    const std::optional<PathKey> at = sample_path(time_);
    if (!at) return;
    target->set_position(at->position);
    // The limit is on the squared distance, so the turn is skipped when the two points are within
    // 0.0001 units, where no usable direction exists.
    if ((at->look_at - at->position).sqr_magnitude() > 1e-8f) target->look_at(at->look_at);
}

void Director::advance_to(double t) {
    // Snaps to the exact duration, so actions placed at the duration are due and the end test
    // below holds.
    time_ = t >= duration_ - kEndTolerance ? duration_ : t;
    apply_path();
    const uint32_t run = run_;
    // Look for the earliest due action afresh after each one: an action may add or clear actions.
    for (;;) {
        std::shared_ptr<std::function<void()>> call;
        for (Action& a : actions_)
            if (!a.fired && a.at <= time_) {
                // Marked before the call, because the action may change the list and leave `a`
                // dangling; the copied pointer keeps the function alive meanwhile.
                a.fired = true;
                call = a.call;
                break;
            }
        if (!call) break;
        if (*call) Engine::guarded("director action", this, [&] { (*call)(); });
        if (run_ != run || destroyed()) return;  // stopped, restarted or destroyed by the action
    }
    // duration_ is read again here, so an action that lengthened the timeline keeps it playing.
    if (time_ >= duration_) {
        playing_ = false;
        ++run_;
        // Reset rewinds the clock alone; the path is not applied again, so the target stays at its
        // last pose.
        time_ = end_mode_ == DirectorEnd::Hold ? duration_ : 0;
    }
}

}  // namespace engine
