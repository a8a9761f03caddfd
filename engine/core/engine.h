// The engine: scenes, the frame, time, the sequence and delayed-call schedulers, the main-thread queue.
//
// One Engine exists at a time (tests make a fresh one per case); the free functions below reach it.
// It owns the loaded scenes (the active one and the persistent one that holds objects kept across
// loads), the key-value store, input, and the services that plug into the frame (physics, tweens,
// audio, drawing), which register themselves as FrameServices.
//
// The frame, in this order (Engine::frame):
//   1. Callbacks posted to the main-thread queue are delivered.
//   2. Starts that are due; then zero or more physics steps of 0.02 s game time, as the scaled frame time
//      accumulates: per-step calls, integration (services), trigger and contact callbacks (services),
//      sequences waiting for the physics step.
//   3. Input for the frame becomes visible.
//   4. Starts that are due; per-frame calls, in the order the components were added.
//   5. Delayed and repeating calls that came due (each fires at most once per frame).
//   6. Sequences resume (game seconds, real seconds, next frame, a condition tested once per frame).
//   7. Late per-frame calls; services' late step (tweens advance).
//   8. Drawing (services; the window only).
//   9. Sequences waiting for the end of the frame resume.
//  10. Deferred destruction, then a requested scene load, then the store is flushed to disk.
// Every call into game code runs inside one exception boundary: a failure ends that callback or that
// sequence with exactly one console error line, and the rest of the frame goes on.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/console.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/core/store.h"
#include "engine/core/timers.h"
#include "engine/platform/input.h"

namespace engine {

class Engine;

// A loaded scene: owns its objects in creation order.
class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    // Root objects (no parent) that are not destroyed, in creation order.
    std::vector<SceneObject*> roots() const;

  private:
    friend class Engine;
    friend class SceneObject;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    bool live_ = true;  // false while its builder runs: nothing wakes until the whole scene exists
};

// A scene builder creates the scene's objects and fills their fields; it holds no game logic.
using SceneBuilder = std::function<void()>;

// A service that takes part in the frame (physics, tweens, audio, drawing). Hooks run in the frame
// order documented above; each is called inside the exception boundary.
class FrameService {
  public:
    virtual ~FrameService() = default;
    // Step 2: after the per-step calls of one physics step; `dt` is the fixed step (0.02 s).
    virtual void physics_step(double /*dt*/) {}
    // Step 7: after the late per-frame calls.
    virtual void late_frame() {}
    // Step 8: drawing.
    virtual void draw() {}
    // Step 10, before objects are freed: the scene named `name` is about to unload.
    virtual void scene_unloading(const Scene& /*scene*/) {}
    // After a scene load finished (builder run, objects woken).
    virtual void scene_loaded(const Scene& /*scene*/) {}
};

struct EngineOptions {
    // The data folder; empty keeps the store in memory (tests that do not care about files).
    std::filesystem::path data_dir;
    // Use the machine's clock instead of the virtual one.
    bool wall_clock = false;
};

namespace detail {
struct Task {
    Sequence::handle root;
    Sequence::handle leaf;  // the innermost running sequence, which holds the wait
    Component* host = nullptr;
    HandleId host_id;
    const MethodEntry* method = nullptr;  // when started by name
    WaitKind kind = WaitKind::NextFrame;
    double until = 0;
    std::function<bool()> condition;
    uint64_t frame_set = 0;
    uint64_t physics_set = 0;
    bool set_in_end_phase = false;
    bool running = false;
    bool cancelled = false;
    bool live = false;
    uint32_t generation = 1;
    uint32_t slot = 0;   // 1-based index in the engine's pool
    uint64_t order = 0;  // start order: tasks ready in one phase resume in this order
    bool timed = false;  // waits in the engine's timer list
    Engine* engine = nullptr;
};

// A suspended task in one of the engine's wait lists (stale once the task's generation moved on).
struct Waiting {
    uint64_t order = 0;
    Task* task = nullptr;
    uint32_t generation = 0;
};
}  // namespace detail

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; throws std::logic_error when none exists.
    static Engine& current();
    static Engine* try_current();

    // --- Scenes -------------------------------------------------------------------------------------------
    void register_scene(std::string name, SceneBuilder builder);
    // `alias` opens the same scene as `target`.
    void alias_scene(std::string alias, std::string target);
    bool has_scene(std::string_view name) const;
    // Requests a load at the end of this frame; an unknown name writes an error line and changes nothing.
    void load_scene(std::string_view name);
    // Loads at once (start-up and tests, never from inside a frame call). Returns false for an unknown name.
    bool open_scene(std::string_view name);
    // The name the active scene was opened under ("" before any).
    const std::string& active_scene_name() const { return active_name_; }
    Scene& active_scene() { return *active_; }
    Scene& persistent_scene() { return *persistent_; }
    // True while a builder runs; objects created then wake after the builder returns.
    bool building() const { return building_ > 0; }

    // --- Objects ------------------------------------------------------------------------------------------
    // A new active root object in the active scene (or the scene being built).
    SceneObject& create_object(std::string name);
    // Destroys an object with its children (handles absent at once, freed at the end of the frame).
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Destroys after `delay` seconds of game time.
    void destroy_after(SceneObject& object, double delay);
    // Moves a root object (with its children) to the persistent scene, which survives loads.
    void keep_across_loads(SceneObject& object);
    // Every live object of the loaded scenes, persistent scene first.
    template <class F>
    void for_each_object(F&& f) const {
        for (Scene* s : {persistent_.get(), active_.get()})
            for (std::size_t i = 0; i < s->objects_.size(); ++i)
                if (!s->objects_[i]->dead_) f(*s->objects_[i]);
    }
    // The first live object with this name (active or not), or nullptr.
    SceneObject* find_object(std::string_view name) const;

    // --- The frame ----------------------------------------------------------------------------------------
    // One frame, taking real time from the clock.
    void frame();
    // Virtual clock only: advances real time by `dt` seconds, then runs one frame.
    void step(double dt);
    void run_frames(int count, double dt = 1.0 / 60.0);
    // Runs frames of `dt` until `seconds` of real time have passed.
    void run_seconds(double seconds, double dt = 1.0 / 60.0);
    VirtualClock* virtual_clock() { return virtual_clock_.get(); }

    // --- Time ---------------------------------------------------------------------------------------------
    double time_scale() const { return time_scale_; }
    // Scales game time; negative or non-finite values are refused with an error line.
    void set_time_scale(double scale);
    double delta_time() const { return in_physics_ ? kFixedDelta : delta_; }
    double unscaled_delta_time() const { return unscaled_delta_; }
    double game_time() const { return game_time_; }
    double real_time() const { return real_time_; }
    uint64_t frame_count() const { return frame_count_; }
    int target_frame_rate() const { return target_frame_rate_; }
    // Recorded headless; the window front end honours it.
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps; }
    static constexpr double kFixedDelta = 0.02;

    // --- Services -----------------------------------------------------------------------------------------
    KeyValueStore& store() { return *store_; }
    Input& input() { return input_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }
    void add_service(FrameService* service);
    void remove_service(FrameService* service);
    // The engine's one service of type S, made (default-constructed, with the engine alive) and added to
    // the frame on first use; owned by the engine and destroyed with it, after the scenes.
    template <class S>
    S& service() {
        for (auto& s : owned_services_)
            if (auto* typed = fast_cast<S>(s.get())) return *typed;
        auto owned = std::make_unique<S>();
        S& s = *owned;
        owned_services_.push_back(std::move(owned));
        add_service(&s);
        return s;
    }
    // The service of type S when one was made, else nullptr.
    template <class S>
    S* find_service() const {
        for (auto& s : owned_services_)
            if (auto* typed = fast_cast<S>(s.get())) return typed;
        return nullptr;
    }
    // Ends the loop after this frame; the store is flushed.
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    // Posts a callback from any thread; delivered at the start of the next frame.
    void post(std::function<void()> callback);

    // --- Sequences and delayed calls (used through Component) --------------------------------------------
    SequenceHandle start_sequence(Component& host, Sequence s, const MethodEntry* method = nullptr);
    void stop_sequence(SequenceHandle h);
    void stop_sequences_of(Component& host, const MethodEntry* method = nullptr);
    void schedule_call(Component& host, const MethodEntry& method, double delay, double period);
    void cancel_calls(Component& host, std::string_view method);
    bool has_call(const Component& host, std::string_view method) const;
    std::size_t running_sequence_count() const;

    // Runs `f` inside the exception boundary: a failure writes one error line naming `what`.
    template <class F>
    static bool guarded(const char* what, const Component* c, F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            report_failure(what, c, e.what());
        } catch (...) {
            report_failure(what, c, "unknown failure");
        }
        return false;
    }
    static void report_failure(const char* what, const Component* c, std::string_view message);

  private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend struct Sequence::promise_type;
    friend struct WaitAwaiter;

    struct ScheduledCall {
        const MethodEntry* method = nullptr;
        double due = 0;
        double period = -1;  // < 0: once
    };
    struct NoPayload {};
    // One wait list of suspended tasks, kept in start order (sorted again before a walk when an entry
    // arrived out of order).
    struct WaitList {
        std::vector<detail::Waiting> items;
        bool sorted = true;
        void push(detail::Task& t);
    };

    // Lifecycle plumbing, called from SceneObject/Component.
    void component_attached(Component& c);
    void component_entered_hierarchy(Component& c);  // object became active in the hierarchy
    void component_left_hierarchy(Component& c);
    void component_enabled_changed(Component& c);
    void queue_start(Component& c);
    void mark_dead(SceneObject& object);
    void mark_dead(Component& c);
    void end_host(Component& c);

    void run_starts();
    void drain_posted();
    void final_callbacks(Component& c);
    void move_to_scene(SceneObject& root, Scene& scene);
    detail::Task& allocate_task();
    void end_task(detail::Task& t);
    void physics_phase();
    void resume_tasks(bool end_phase, bool physics);
    void resume_task(detail::Task& t);
    void park(detail::Task& t);
    template <class Ready>
    void walk(WaitList& list, const std::vector<detail::Waiting>& due, Ready&& ready);
    void finish_task(detail::Task& t);
    void run_calls();
    void flush_destruction();
    void perform_load(const std::string& name);
    void unload(Scene& scene);
    void compact_lists();
    detail::Task* task_of(SequenceHandle h) const;

    EngineOptions options_;
    std::filesystem::path data_dir_;
    std::unique_ptr<VirtualClock> virtual_clock_;
    std::unique_ptr<WallClock> wall_clock_;
    Clock* clock_ = nullptr;
    std::unique_ptr<KeyValueStore> store_;
    Input input_;

    std::map<std::string, std::string, std::less<>> scene_alias_;  // name -> canonical name
    std::map<std::string, SceneBuilder, std::less<>> scene_builders_;
    std::unique_ptr<Scene> persistent_, active_;
    std::string active_name_;
    std::string pending_load_;
    int building_ = 0;
    std::vector<SceneObject*> built_objects_;

    std::vector<Component*> frame_list_, physics_list_, late_list_, start_queue_;
    bool lists_dirty_ = false;
    std::vector<SceneObject*> dead_objects_;
    std::vector<std::unique_ptr<Component>> dead_components_;
    TimerList<NoPayload> pending_destroy_;  // destroy_after, target: the object
    std::vector<FrameService*> services_;
    std::vector<std::unique_ptr<FrameService>> owned_services_;

    std::vector<std::unique_ptr<detail::Task>> task_pool_;  // slot i+1 is task_pool_[i]
    std::vector<uint32_t> free_tasks_, freed_tasks_;        // freed ones become free after compaction
    uint64_t physics_steps_ = 0;
    std::vector<Component*> dead_component_list_;
    std::vector<detail::Task*> tasks_;  // running, in start order
    bool tasks_dirty_ = false;
    bool in_end_phase_ = false;
    uint64_t next_task_order_ = 0;
    // Suspended tasks by what they wait for: only the lists of the phase at hand are walked, and timed
    // waits sit in a timer list until due, so a frame pays nothing for waits that are not due.
    WaitList frame_waits_;                    // next frame, or a condition tested once a frame
    WaitList end_waits_;                      // end of the frame
    WaitList physics_waits_;                  // the next physics step
    TimerList<detail::Waiting> wait_timers_;  // untracked: an entry of an ended task is stale
    std::size_t stale_waits_ = 0;             // entries of ended tasks still in wait_timers_
    std::vector<detail::Waiting> walking_, due_waits_, no_waits_;

    TimerList<ScheduledCall> calls_;  // target: the host component

    std::mutex post_mutex_;
    std::vector<std::function<void()>> posted_, draining_;

    double time_scale_ = 1.0;
    double delta_ = 0, unscaled_delta_ = 0;
    double game_time_ = 0, real_time_ = 0;
    double last_clock_ = 0;
    double physics_accumulator_ = 0;
    bool in_physics_ = false;
    uint64_t frame_count_ = 0;
    int target_frame_rate_ = -1;
    bool quit_requested_ = false;
    bool in_frame_ = false;
};

// --- Free functions reaching the current engine ------------------------------------------------------------

// Game time and the frame (see Engine for units).
struct Time {
    static double delta() { return Engine::current().delta_time(); }
    static double unscaled_delta() { return Engine::current().unscaled_delta_time(); }
    static double now() { return Engine::current().game_time(); }
    static double real_now() { return Engine::current().real_time(); }
    static double scale() { return Engine::current().time_scale(); }
    static void set_scale(double s) { Engine::current().set_time_scale(s); }
    static uint64_t frame_count() { return Engine::current().frame_count(); }
    static double fixed_delta() { return Engine::kFixedDelta; }
};

inline SceneObject& create_object(std::string name) {
    return Engine::current().create_object(std::move(name));
}
inline void destroy(SceneObject& o) {
    Engine::current().destroy(o);
}
inline void destroy(Component& c) {
    Engine::current().destroy(c);
}
inline void destroy(SceneObject& o, double delay) {
    Engine::current().destroy_after(o, delay);
}
inline void keep_across_loads(SceneObject& o) {
    Engine::current().keep_across_loads(o);
}
inline void load_scene(std::string_view name) {
    Engine::current().load_scene(name);
}
inline KeyValueStore& store() {
    return Engine::current().store();
}
inline Input& input() {
    return Engine::current().input();
}
// Posts to the main thread from any thread; dropped when no engine exists.
void post_to_main(std::function<void()> callback);

// The first component of type T on a live object that is active in the hierarchy (enabled or not),
// persistent scene first; nullptr when none.
template <class T>
T* find_first() {
    T* found = nullptr;
    Engine::current().for_each_object([&](SceneObject& o) {
        if (!found && o.active_in_hierarchy()) found = o.get_component<T>();
    });
    return found;
}
// Every such component. Walks the components in place, so only the result allocates.
template <class T>
std::vector<T*> find_all() {
    std::vector<T*> out;
    Engine::current().for_each_object([&](SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        for (const auto& c : o.components())
            if (!c->destroyed())
                if (auto* t = fast_cast<T>(c.get())) out.push_back(t);
    });
    return out;
}

}  // namespace engine
