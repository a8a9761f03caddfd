// The engine's frame and schedulers. Engine::frame() below is the frame order, written out; every other
// function here serves one of its steps.
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<Engine*> g_current{nullptr};
constexpr int kMaxPhysicsStepsPerFrame = 16;

std::string describe(const Component* c) {
    if (!c) return "";
    return type_name(typeid(*c)) + " on \"" + c->object().name() + "\"";
}
}  // namespace

// --- Construction -----------------------------------------------------------------------------------------

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    Engine* expected = nullptr;
    if (!g_current.compare_exchange_strong(expected, this))
        throw std::logic_error("Engine: only one engine may exist at a time");
    data_dir_ = options_.data_dir;
    if (options_.wall_clock) {
        wall_clock_ = std::make_unique<WallClock>();
        clock_ = wall_clock_.get();
    } else {
        virtual_clock_ = std::make_unique<VirtualClock>();
        clock_ = virtual_clock_.get();
    }
    last_clock_ = clock_->now();
    store_ = data_dir_.empty() ? std::make_unique<KeyValueStore>()
                               : std::make_unique<KeyValueStore>(data_dir_ / "store.txt");
    persistent_ = std::make_unique<Scene>("Persistent");
    active_ = std::make_unique<Scene>("");
    detail::scene_changed();
}

Engine::~Engine() {
    unload(*active_);
    unload(*persistent_);
    for (detail::Task* t : tasks_)
        if (t->live) finish_task(*t);
    store_->flush();
    services_.clear();
    while (!owned_services_.empty()) owned_services_.pop_back();  // newest first
    {
        std::lock_guard lock(post_mutex_);
        posted_.clear();
    }
    g_current.store(nullptr);
    detail::scene_changed();
}

Engine& Engine::current() {
    Engine* e = g_current.load(std::memory_order_acquire);
    if (!e) throw std::logic_error("no engine exists");
    return *e;
}

Engine* Engine::try_current() {
    return g_current.load(std::memory_order_acquire);
}

void Engine::report_failure(const char* what, const Component* c, std::string_view message) {
    std::string line = what ? what : "call";
    if (c) line += " of " + describe(c);
    line += " failed: ";
    line += message;
    console::error(line);
}

// --- The frame --------------------------------------------------------------------------------------------

void Engine::frame() {
    if (in_frame_) throw std::logic_error("Engine::frame called from inside a frame");
    in_frame_ = true;
    const double now = clock_->now();
    unscaled_delta_ = std::max(0.0, now - last_clock_);
    last_clock_ = now;
    real_time_ += unscaled_delta_;
    delta_ = unscaled_delta_ * time_scale_;
    game_time_ += delta_;
    ++frame_count_;

    // 1. Callbacks posted from any thread.
    drain_posted();

    // 2. Physics steps (starts first, so a new component starts before its first step).
    run_starts();
    physics_phase();

    // 3. Input for this frame.
    input_.begin_frame();

    // 4. Per-frame calls, in the order the components were added.
    run_starts();
    for (std::size_t i = 0, n = frame_list_.size(); i < n; ++i) {
        Component* c = frame_list_[i];
        // Components of one size share slabs, but a frame list mixes sizes: fetch a few ahead.
        if (i + 8 < n) __builtin_prefetch(frame_list_[i + 8]);
        if (c->started_ && c->enabled_ && c->in_hierarchy_ && !c->dead_)
            guarded("on_frame", c, [c] { c->on_frame(); });
    }

    // 5. Delayed and repeating calls.
    run_calls();

    // 6. Sequences.
    resume_tasks(false, false);

    // 7. Late per-frame calls, then services (tweens).
    for (std::size_t i = 0, n = late_list_.size(); i < n; ++i) {
        Component* c = late_list_[i];
        if (c->started_ && c->enabled_ && c->in_hierarchy_ && !c->dead_)
            guarded("on_late_frame", c, [c] { c->on_late_frame(); });
    }
    for (std::size_t i = 0; i < services_.size(); ++i)
        guarded("late_frame", nullptr, [&] { services_[i]->late_frame(); });

    // 8. Drawing.
    for (std::size_t i = 0; i < services_.size(); ++i)
        guarded("draw", nullptr, [&] { services_[i]->draw(); });

    // 9. Sequences waiting for the end of the frame.
    in_end_phase_ = true;
    resume_tasks(true, false);
    in_end_phase_ = false;

    // 10. Destruction comes last so nothing earlier in the frame meets a freed object; then a requested
    // load, then the store, so every finished frame's writes are on disk.
    flush_destruction();
    if (!pending_load_.empty()) {
        std::string name = std::exchange(pending_load_, {});
        perform_load(name);
    }
    store_->flush();
    in_frame_ = false;
}

void Engine::step(double dt) {
    if (!virtual_clock_) throw std::logic_error("Engine::step needs the virtual clock");
    virtual_clock_->advance(dt);
    frame();
}

void Engine::run_frames(int count, double dt) {
    for (int i = 0; i < count && !quit_requested_; ++i) step(dt);
}

void Engine::run_seconds(double seconds, double dt) {
    const double end = real_time_ + seconds - 1e-9;
    while (real_time_ < end && !quit_requested_) step(dt);
}

void Engine::set_time_scale(double scale) {
    if (!std::isfinite(scale) || scale < 0) {
        console::error("set_time_scale: the time scale must be a finite value of 0 or more, not " +
                       std::to_string(scale));
        return;
    }
    time_scale_ = scale;
}

void Engine::drain_posted() {
    {
        std::lock_guard lock(post_mutex_);
        draining_.swap(posted_);
    }
    for (auto& cb : draining_) guarded("posted callback", nullptr, cb);
    draining_.clear();
}

void Engine::post(std::function<void()> callback) {
    std::lock_guard lock(post_mutex_);
    posted_.push_back(std::move(callback));
}

void post_to_main(std::function<void()> callback) {
    if (Engine* e = Engine::try_current()) e->post(std::move(callback));
}

void Engine::physics_phase() {
    physics_accumulator_ += delta_;
    int steps = 0;
    while (physics_accumulator_ >= kFixedDelta - 1e-9) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            // Too far behind (a very long frame): drop the backlog rather than spiral.
            physics_accumulator_ = 0;
            break;
        }
        physics_accumulator_ -= kFixedDelta;
        ++steps;
        in_physics_ = true;
        for (std::size_t i = 0, n = physics_list_.size(); i < n; ++i) {
            Component* c = physics_list_[i];
            if (c->started_ && c->enabled_ && c->in_hierarchy_ && !c->dead_)
                guarded("on_physics_step", c, [c] { c->on_physics_step(); });
        }
        for (std::size_t i = 0; i < services_.size(); ++i)
            guarded("physics_step", nullptr, [&] { services_[i]->physics_step(kFixedDelta); });
        in_physics_ = false;
        ++physics_steps_;
        resume_tasks(false, true);
    }
}

void Engine::add_service(FrameService* service) {
    if (service && std::find(services_.begin(), services_.end(), service) == services_.end())
        services_.push_back(service);
}

void Engine::remove_service(FrameService* service) {
    services_.erase(std::remove(services_.begin(), services_.end(), service), services_.end());
}

// --- Lifecycle --------------------------------------------------------------------------------------------

void Engine::component_attached(Component& c) {
    if (c.callbacks_ & detail::kHasFrame) frame_list_.push_back(&c);
    if (c.callbacks_ & detail::kHasPhysicsStep) physics_list_.push_back(&c);
    if (c.callbacks_ & detail::kHasLateFrame) late_list_.push_back(&c);
}

void Engine::component_entered_hierarchy(Component& c) {
    if (c.in_hierarchy_ || c.dead_) return;
    c.in_hierarchy_ = true;
    if (!c.woken_) {
        c.woken_ = true;
        guarded("on_wake", &c, [&] { c.on_wake(); });
    }
    if (c.enabled_ && c.in_hierarchy_ && !c.dead_) {
        guarded("on_enable", &c, [&] { c.on_enable(); });
        queue_start(c);
    }
}

void Engine::component_left_hierarchy(Component& c) {
    if (!c.in_hierarchy_) return;
    c.in_hierarchy_ = false;
    if (c.enabled_ && !c.dead_) guarded("on_disable", &c, [&] { c.on_disable(); });
    end_host(c);
}

void Engine::component_enabled_changed(Component& c) {
    if (!c.in_hierarchy_) return;
    if (c.enabled_) {
        guarded("on_enable", &c, [&] { c.on_enable(); });
        queue_start(c);
    } else {
        guarded("on_disable", &c, [&] { c.on_disable(); });
    }
}

void Engine::queue_start(Component& c) {
    if (c.started_ || c.start_queued_) return;
    c.start_queued_ = true;
    start_queue_.push_back(&c);
}

void Engine::run_starts() {
    // Starts may enable more components; those join the queue and start in this pass too.
    for (std::size_t i = 0; i < start_queue_.size(); ++i) {
        Component* c = start_queue_[i];
        c->start_queued_ = false;
        if (c->dead_ || c->started_ || !c->is_active_and_enabled()) continue;
        c->started_ = true;
        guarded("on_start", c, [c] { c->on_start(); });
    }
    start_queue_.clear();
}

// --- Objects and destruction ------------------------------------------------------------------------------

SceneObject& Engine::create_object(std::string name) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), *active_));
    SceneObject& o = *owned;
    active_->objects_.push_back(std::move(owned));
    return o;
}

void Engine::destroy(SceneObject& object) {
    mark_dead(object);
}

void Engine::destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        console::error("destroy: the Transform of \"" + component.object().name() +
                       "\" cannot be destroyed alone; destroy the object");
        return;
    }
    if (component.dead_) return;
    mark_dead(component);
    dead_component_list_.push_back(&component);
}

void Engine::destroy_after(SceneObject& object, double delay) {
    if (delay <= 0) {
        destroy(object);
        return;
    }
    pending_destroy_.add_for(object.handle(), TimeBase::Game, game_time_ + delay, {});
}

void Engine::mark_dead(SceneObject& o) {
    if (o.dead_) return;
    o.dead_ = true;
    detail::scene_changed();
    for (auto& c : o.components_) mark_dead(*c);
    for (Transform* child : o.transform_->children_) mark_dead(child->object());
    HandleTable::release(o.id_);
    dead_objects_.push_back(&o);
}

void Engine::mark_dead(Component& c) {
    if (c.dead_) return;
    c.dead_ = true;
    detail::scene_changed();
    HandleTable::release(c.id_);
    end_host(c);  // its delayed calls are dropped when they come due: their target is gone
    lists_dirty_ = true;
}

void Engine::final_callbacks(Component& c) {
    if (c.in_hierarchy_) {
        c.in_hierarchy_ = false;
        if (c.enabled_) guarded("on_disable", &c, [&] { c.on_disable(); });
    }
    if (c.woken_) guarded("on_destroy", &c, [&] { c.on_destroy(); });
}

void Engine::compact_lists() {
    if (!lists_dirty_) return;
    lists_dirty_ = false;
    auto dead = [](Component* c) { return c->dead_; };
    for (auto* list : {&frame_list_, &physics_list_, &late_list_, &start_queue_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
}

void Engine::flush_destruction() {
    if (!pending_destroy_.empty())
        pending_destroy_.fire_due(TimeBase::Game, game_time_, [this](TimerId, NoPayload&, void* object) {
            mark_dead(*static_cast<SceneObject*>(object));
        });
    // on_destroy may destroy more; repeat until nothing new is dead.
    while (!dead_objects_.empty() || !dead_component_list_.empty()) {
        std::vector<SceneObject*> objects;
        objects.swap(dead_objects_);
        std::vector<Component*> components;
        components.swap(dead_component_list_);
        for (SceneObject* o : objects) {
            o->in_hierarchy_ = false;
            for (std::size_t i = 0; i < o->components_.size(); ++i) final_callbacks(*o->components_[i]);
        }
        for (Component* c : components)
            if (!c->object_->dead_) final_callbacks(*c);
        compact_lists();
        for (Component* c : components) {
            SceneObject* owner = c->object_;
            if (owner->dead_) continue;  // freed with its object below
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                       list.end());
        }
        for (SceneObject* o : objects) {
            Transform* parent = o->transform_->parent_;
            if (parent && !parent->object().dead_) {
                auto& siblings = parent->children_;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), o->transform_), siblings.end());
            }
        }
        for (Scene* s : {active_.get(), persistent_.get()}) {
            auto& list = s->objects_;
            list.erase(std::remove_if(list.begin(), list.end(), [](auto& p) { return p->dead_; }),
                       list.end());
        }
    }
    compact_lists();
}

void Engine::keep_across_loads(SceneObject& object) {
    SceneObject& root = object.transform().root().object();
    if (&root.scene() == persistent_.get() || root.dead_) return;
    move_to_scene(root, *persistent_);
}

void Engine::move_to_scene(SceneObject& root, Scene& scene) {
    Scene& from = root.scene();
    if (&from == &scene) return;
    std::vector<SceneObject*> moving;
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        moving.push_back(&t->object());
        for (Transform* c : t->children_) stack.push_back(c);
    }
    for (SceneObject* o : moving) {
        auto it =
            std::find_if(from.objects_.begin(), from.objects_.end(), [o](auto& p) { return p.get() == o; });
        if (it == from.objects_.end()) continue;
        scene.objects_.push_back(std::move(*it));
        from.objects_.erase(it);
    }
    root.set_scene_recursive(scene);
    detail::scene_changed();
}

SceneObject* Engine::find_object(std::string_view name) const {
    SceneObject* found = nullptr;
    for_each_object([&](SceneObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// --- Scenes -----------------------------------------------------------------------------------------------

void Engine::register_scene(std::string name, SceneBuilder builder) {
    scene_alias_[name] = name;
    scene_builders_[std::move(name)] = std::move(builder);
}

void Engine::alias_scene(std::string alias, std::string target) {
    scene_alias_[std::move(alias)] = std::move(target);
}

bool Engine::has_scene(std::string_view name) const {
    auto it = scene_alias_.find(name);
    return it != scene_alias_.end() && scene_builders_.count(it->second) > 0;
}

void Engine::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        console::error("load_scene: no scene is registered as " + console::quoted(name));
        return;
    }
    pending_load_ = std::string(name);
}

bool Engine::open_scene(std::string_view name) {
    if (in_frame_) {
        console::error("open_scene: not allowed inside a frame; use load_scene");
        return false;
    }
    if (!has_scene(name)) {
        console::error("open_scene: no scene is registered as " + console::quoted(name));
        return false;
    }
    perform_load(std::string(name));
    return true;
}

void Engine::unload(Scene& scene) {
    for (std::size_t i = 0; i < services_.size(); ++i)
        guarded("scene_unloading", nullptr, [&] { services_[i]->scene_unloading(scene); });
    // A whole scene goes at once: every component is switched off while the rest of the scene still
    // resolves, so on_disable may touch its neighbours; only then do the handles go absent.
    for (std::size_t i = 0; i < scene.objects_.size(); ++i) {
        SceneObject& o = *scene.objects_[i];
        if (o.dead_ || !o.in_hierarchy_) continue;
        o.in_hierarchy_ = false;
        detail::scene_changed();
        for (std::size_t k = 0; k < o.components_.size(); ++k) component_left_hierarchy(*o.components_[k]);
    }
    for (std::size_t i = 0; i < scene.objects_.size(); ++i) mark_dead(*scene.objects_[i]);
    flush_destruction();
}

void Engine::perform_load(const std::string& name) {
    const std::string canonical = scene_alias_.find(name)->second;
    unload(*active_);
    active_ = std::make_unique<Scene>(canonical);
    detail::scene_changed();
    active_name_ = name;
    active_->live_ = false;
    ++building_;
    const SceneBuilder& builder = scene_builders_.find(canonical)->second;
    guarded("scene builder", nullptr, [&] { builder(); });
    --building_;
    active_->live_ = true;
    // Wake the whole scene only now, so every object exists before anything reacts.
    for (SceneObject* root : active_->roots()) root->update_hierarchy(true);
    for (std::size_t i = 0; i < services_.size(); ++i)
        guarded("scene_loaded", nullptr, [&] { services_[i]->scene_loaded(*active_); });
}

// --- Sequences --------------------------------------------------------------------------------------------

detail::Task& Engine::allocate_task() {
    uint32_t slot;
    if (!free_tasks_.empty()) {
        slot = free_tasks_.back();
        free_tasks_.pop_back();
    } else {
        task_pool_.push_back(std::make_unique<detail::Task>());
        slot = static_cast<uint32_t>(task_pool_.size());
    }
    detail::Task& t = *task_pool_[slot - 1];
    t.slot = slot;
    t.order = ++next_task_order_;
    t.timed = false;
    t.live = true;
    t.cancelled = false;
    t.running = false;
    t.engine = this;
    return t;
}

SequenceHandle Engine::start_sequence(Component& host, Sequence s, const MethodEntry* method) {
    if (s.empty()) return {};
    if (host.dead_ || !host.in_hierarchy_) {
        console::error("start_sequence: " + describe(&host) + " is not active; the sequence was not started");
        return {};
    }
    detail::Task& t = allocate_task();
    t.root = s.release();
    t.leaf = t.root;
    t.root.promise().task = &t;
    t.host = &host;
    t.host_id = host.id_;
    t.method = method;
    t.kind = WaitKind::NextFrame;
    t.condition = nullptr;
    t.frame_set = frame_count_;
    ++host.sequences_;
    tasks_.push_back(&t);
    SequenceHandle h{t.slot, t.generation};
    resume_task(t);
    return h;
}

void Engine::resume_task(detail::Task& t) {
    t.running = true;
    t.leaf.resume();
    t.running = false;
    if (t.root.done()) {
        if (auto err = t.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                report_failure(t.method ? ("sequence " + t.method->name).c_str() : "sequence", t.host,
                               e.what());
            } catch (...) {
                report_failure("sequence", t.host, "unknown failure");
            }
        }
        finish_task(t);
    } else if (t.cancelled) {
        finish_task(t);
    } else {
        park(t);
    }
}

void Engine::WaitList::push(detail::Task& t) {
    if (!items.empty() && items.back().order > t.order) sorted = false;
    items.push_back({t.order, &t, t.generation});
}

void Engine::park(detail::Task& t) {
    switch (t.kind) {
        case WaitKind::NextFrame:
        case WaitKind::Until:
            frame_waits_.push(t);
            break;
        case WaitKind::EndOfFrame:
            end_waits_.push(t);
            break;
        case WaitKind::PhysicsStep:
            physics_waits_.push(t);
            break;
        case WaitKind::GameSeconds:
        case WaitKind::RealSeconds:
            t.timed = true;
            wait_timers_.add_untracked(t.kind == WaitKind::GameSeconds ? TimeBase::Game : TimeBase::Real,
                                       t.until, {t.order, &t, t.generation});
            break;
    }
}

void Engine::finish_task(detail::Task& t) {
    if (!t.live) return;
    t.live = false;
    if (t.host && t.host->sequences_ > 0) --t.host->sequences_;
    t.host = nullptr;
    t.condition = nullptr;
    if (std::exchange(t.timed, false) && ++stale_waits_ >= 1024 && stale_waits_ * 2 >= wait_timers_.size()) {
        // Tasks ended while waiting long (a restarted blink, say) would otherwise pile up until their time.
        wait_timers_.purge_untracked(
            [](const detail::Waiting& w) { return !w.task->live || w.task->generation != w.generation; });
        stale_waits_ = 0;
    }
    auto root = std::exchange(t.root, {});
    t.leaf = {};
    if (++t.generation == 0) t.generation = 1;
    freed_tasks_.push_back(t.slot);
    tasks_dirty_ = true;
    if (root) root.destroy();  // runs destructors at the suspension point
}

void Engine::end_task(detail::Task& t) {
    if (!t.live) return;
    if (t.running)
        t.cancelled = true;  // ends when it next suspends; its frame is still executing now
    else
        finish_task(t);
}

detail::Task* Engine::task_of(SequenceHandle h) const {
    if (h.slot == 0 || h.slot > task_pool_.size()) return nullptr;
    detail::Task* t = task_pool_[h.slot - 1].get();
    return t->live && t->generation == h.generation ? t : nullptr;
}

void Engine::stop_sequence(SequenceHandle h) {
    if (detail::Task* t = task_of(h)) end_task(*t);
}

void Engine::stop_sequences_of(Component& host, const MethodEntry* method) {
    if (host.sequences_ == 0) return;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        detail::Task* t = tasks_[i];
        if (t->live && t->host == &host && (!method || t->method == method)) end_task(*t);
    }
}

void Engine::end_host(Component& c) {
    stop_sequences_of(c);
}

std::size_t Engine::running_sequence_count() const {
    std::size_t n = 0;
    for (detail::Task* t : tasks_) n += t->live ? 1 : 0;
    return n;
}

namespace {
bool by_order(const detail::Waiting& a, const detail::Waiting& b) {
    return a.order < b.order;
}
}  // namespace

// Walks the tasks of `list` together with `due` (timed waits that came due), in start order. ready(task,
// ok) says whether a task resumes now (ok = false ends it); the rest wait on. Tasks that suspend again
// go back into the lists by what they wait for, so nothing here is walked twice in one pass.
template <class Ready>
void Engine::walk(WaitList& list, const std::vector<detail::Waiting>& due, Ready&& ready) {
    if (list.items.empty() && due.empty()) return;
    walking_.swap(list.items);
    list.items.clear();
    if (!list.sorted) std::sort(walking_.begin(), walking_.end(), by_order);
    list.sorted = true;
    auto visit = [&](const detail::Waiting& w, bool timed) {
        detail::Task& t = *w.task;
        if (!t.live || t.generation != w.generation) return;  // ended while it waited
        if (timed) t.timed = false;                           // its timer fired
        if (t.running || t.cancelled) {
            park(t);
            return;
        }
        bool ok = true;
        const bool go = ready(t, ok);
        if (!ok)
            end_task(t);
        else if (go)
            resume_task(t);
        else
            park(t);
    };
    if (due.empty()) {
        for (const detail::Waiting& w : walking_) visit(w, false);
    } else {
        std::size_t i = 0, j = 0;
        while (i < walking_.size() || j < due.size()) {
            const bool from_list =
                j >= due.size() || (i < walking_.size() && walking_[i].order < due[j].order);
            if (from_list)
                visit(walking_[i++], false);
            else
                visit(due[j++], true);
        }
    }
    walking_.clear();
}

void Engine::resume_tasks(bool end_phase, bool physics) {
    if (physics) {
        walk(physics_waits_, no_waits_,
             [this](detail::Task& t, bool&) { return physics_steps_ > t.physics_set; });
    } else if (end_phase) {
        walk(end_waits_, no_waits_,
             [this](detail::Task& t, bool&) { return frame_count_ > t.frame_set || !t.set_in_end_phase; });
    } else {
        due_waits_.clear();
        if (!wait_timers_.empty()) {
            wait_timers_.take_due(TimeBase::Game, game_time_, due_waits_);
            wait_timers_.take_due(TimeBase::Real, real_time_, due_waits_);
            if (!std::is_sorted(due_waits_.begin(), due_waits_.end(), by_order))
                std::sort(due_waits_.begin(), due_waits_.end(), by_order);
        }
        // A wait set in this frame never ends in it, even a zero one.
        walk(frame_waits_, due_waits_, [this](detail::Task& t, bool& ok) {
            if (frame_count_ <= t.frame_set) return false;
            if (t.kind != WaitKind::Until) return true;
            bool ready = false;
            ok = guarded("sequence condition", t.host, [&] { ready = t.condition(); });
            return ready;
        });
    }
    if (tasks_dirty_) {
        tasks_dirty_ = false;
        tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](detail::Task* t) { return !t->live; }),
                     tasks_.end());
        free_tasks_.insert(free_tasks_.end(), freed_tasks_.begin(), freed_tasks_.end());
        freed_tasks_.clear();
    }
}

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->leaf = Sequence::handle::from_address(p.continuation.address());
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::Awaiter::await_suspend(handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.continuation = parent;
    cp.task = parent.promise().task;
    if (cp.task) cp.task->leaf = child;
    return child;
}

void WaitAwaiter::await_suspend(Sequence::handle h) {
    detail::Task* t = h.promise().task;
    if (!t) throw std::logic_error("a wait was awaited outside a started sequence");
    Engine& e = *t->engine;
    t->leaf = h;
    t->kind = kind;
    t->frame_set = e.frame_count_;
    t->physics_set = e.physics_steps_;
    t->set_in_end_phase = e.in_end_phase_;
    if (kind == WaitKind::GameSeconds) t->until = e.game_time_ + seconds;
    if (kind == WaitKind::RealSeconds) t->until = e.real_time_ + seconds;
    // Most waits have no condition: an empty one need not be moved in.
    if (condition || t->condition) t->condition = std::move(condition);
}

// --- Delayed and repeating calls
// ----------------------------------------------------------------------------

void Engine::schedule_call(Component& host, const MethodEntry& method, double delay, double period) {
    if (host.dead_) return;
    const double due = game_time_ + std::max(0.0, delay);
    calls_.add_for(host.id_, TimeBase::Game, due, {&method, due, period});
}

void Engine::cancel_calls(Component& host, std::string_view method) {
    calls_.cancel_if([&](const ScheduledCall& c, HandleId target, bool) {
        return target == host.id_ && (method.empty() || c.method->name == method);
    });
}

bool Engine::has_call(const Component& host, std::string_view method) const {
    bool found = false;
    calls_.for_each([&](TimerId, const ScheduledCall& c, HandleId target, bool) {
        found = found || (target == host.id_ && c.method->name == method && HandleTable::resolve(target));
    });
    return found;
}

void Engine::run_calls() {
    if (calls_.empty()) return;
    calls_.fire_due(TimeBase::Game, game_time_, [this](TimerId, ScheduledCall& c, void* target) {
        auto* host = static_cast<Component*>(target);
        if (c.period >= 0) {
            // At most once per frame: a frame longer than the period does not fire a backlog.
            const double next = c.due + c.period;
            const double due = next > game_time_ ? next : game_time_ + c.period;
            calls_.add_for(host->id_, TimeBase::Game, due, {c.method, due, c.period});
        }
        const MethodEntry* method = c.method;
        guarded(method->name.c_str(), host, [&] { method->call(*host, {}); });
    });
}

}  // namespace engine
