/*
 * Implements components, scene objects and transforms, and passes sequences, delayed calls and
 * state changes on to the current Engine. A component gets its owner, id and place in the object's
 * list before the engine hears of it. Activity flows from parent to child through
 * update_hierarchy, which the constructor, set_active and set_parent call after changing what it
 * depends on. Transforms store local values only and work out world values by walking up the
 * parent chain at each call.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/layers.h"

namespace engine {

// --- Component
// ----------------------------------------------------------------------------------------------

Component::~Component() = default;

namespace {
// Size classes of 16 bytes up to 1 KiB, each a free list over 64 KiB slabs that are never returned.
// Sanitizer builds use the plain heap so out-of-bounds and use-after-free are still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 16, kMaxPooled = 1024, kSlab = 64 * 1024;
// A free block keeps the link in its own first bytes, so the lists need no extra memory.
struct FreeNode {
    FreeNode* next;
};
struct SizeClass {
    FreeNode* free = nullptr;
};
SizeClass g_classes[kMaxPooled / kGrain];
// Rounds up to a class index: 1 to 16 bytes give 0, 17 gives 1 and 1024 gives 63, the last one.
// The size must be at least 1, as 0 would wrap round.
std::size_t class_of(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}
}  // namespace

// Takes the head of the size's free list and cuts a new slab when the list is empty. The lists
// have no lock, so components must be created and deleted on one thread.
void* Component::operator new(std::size_t size) {
    if (!kPooled || size > kMaxPooled) return ::operator new(size);
    SizeClass& sc = g_classes[class_of(size)];
    if (!sc.free) {
        // A 40-byte component falls in class 2 and gets 48-byte blocks; a slab then holds 1365 of
        // them and its last 16 bytes stay unused.
        const std::size_t block = (class_of(size) + 1) * kGrain;
        char* slab = static_cast<char*>(::operator new(kSlab));
        for (std::size_t off = 0; off + block <= kSlab; off += block) {
            auto* node = reinterpret_cast<FreeNode*>(slab + off);
            node->next = sc.free;
            sc.free = node;
        }
        // Hand out the slab front to back so consecutive components sit in address order.
        FreeNode* reversed = nullptr;
        while (sc.free) {
            FreeNode* n = sc.free;
            sc.free = n->next;
            n->next = reversed;
            reversed = n;
        }
        sc.free = reversed;
    }
    FreeNode* n = sc.free;
    sc.free = n->next;
    return n;
}

// The size must equal the one given to operator new, since it alone picks the list the block
// returns to.
void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    auto* node = static_cast<FreeNode*>(p);
    SizeClass& sc = g_classes[class_of(size)];
    node->next = sc.free;
    sc.free = node;
}

// Root of the tables built by ENGINE_METHOD_TABLE: it has no base, so MethodTable::find ends its
// walk here.
const MethodTable& Component::class_methods() {
    static const MethodTable table(nullptr);
    return table;
}

Transform& Component::transform() const {
    return object_->transform();
}
const std::string& Component::name() const {
    return object_->name();
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled || dead_) return;
    enabled_ = enabled;
    detail::scene_changed();
    Engine::current().component_enabled_changed(*this);
}

SequenceHandle Component::start_sequence(Sequence s) {
    return Engine::current().start_sequence(*this, std::move(s));
}

// Builds the sequence under Engine::guarded and hands its table entry to the engine along with it;
// stop_sequence by name passes that same entry. An unknown name, a plain method or a failed build
// gives an empty handle.
SequenceHandle Component::start_sequence(std::string_view method) {
    const MethodEntry* entry = methods().find(method);
    if (!entry || !entry->make_sequence) {
        console::error("start_sequence: " + type_name(typeid(*this)) + " has no sequence named \"" +
                       std::string(method) + "\"");
        return {};
    }
    Sequence s;
    if (!Engine::guarded("start_sequence", this, [&] { s = entry->make_sequence(*this); })) return {};
    return Engine::current().start_sequence(*this, std::move(s), entry);
}

void Component::stop_sequence(SequenceHandle h) {
    Engine::current().stop_sequence(h);
}

void Component::stop_sequence(std::string_view method) {
    if (const MethodEntry* entry = methods().find(method)) Engine::current().stop_sequences_of(*this, entry);
}

void Component::stop_all_sequences() {
    Engine::current().stop_sequences_of(*this);
}

void Component::invoke(std::string_view method, double delay) {
    invoke_repeating(method, delay, -1);
}

void Component::invoke_repeating(std::string_view method, double first, double period) {
    const MethodEntry* entry = methods().find(method);
    // Sequence methods pass this test too, since their entries take no argument; their call starts
    // the sequence.
    if (!entry || entry->takes_argument) {
        console::error("invoke: " + type_name(typeid(*this)) + " has no method \"" + std::string(method) +
                       "\" without arguments");
        return;
    }
    Engine::current().schedule_call(*this, *entry, first, period);
}

void Component::cancel_invoke(std::string_view method) {
    Engine::current().cancel_calls(*this, method);
}
void Component::cancel_invoke() {
    Engine::current().cancel_calls(*this, {});
}
bool Component::is_invoking(std::string_view method) const {
    return Engine::current().has_call(*this, method);
}

// --- Methods
// --------------------------------------------------------------------------------------------------

const MethodEntry* MethodTable::find(std::string_view name) const {
    // The class's own entries come before those of its bases, so a name registered again in a
    // derived class hides the base's entry.
    for (const MethodTable* t = this; t; t = t->base_)
        for (const auto& e : t->entries_)
            if (e.name == name) return &e;
    return nullptr;
}

void MethodTable::detail_start(Component& c, Sequence s) {
    c.start_sequence(std::move(s));
}

// --- SceneObject ------------------------------------------------------------------------------------------

SceneObject::SceneObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {
    id_ = HandleTable::acquire(this);
    auto t = std::unique_ptr<Transform>(new Transform());
    transform_ = t.get();
    attach(std::move(t), 0);
    // A new object has no parent, so that condition counts as met and its own flag and the scene
    // decide.
    update_hierarchy(true);
}

SceneObject::~SceneObject() {
    HandleTable::release(id_);
    // The ids go before the components themselves, which are destroyed after this body, so a Ref
    // used in a component's destructor already reads as absent.
    for (auto& c : components_) HandleTable::release(c->id_);
}

void SceneObject::set_layer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        console::error("set_layer: layer " + std::to_string(layer) + " is outside 0..31 (object \"" + name_ +
                       "\")");
        return;
    }
    layer_ = layer;
}

// Takes ownership of the component. One added to an object already in the hierarchy is announced
// as entered at once; otherwise update_hierarchy does so later.
void SceneObject::attach(std::unique_ptr<Component> c, uint8_t bits) {
    c->object_ = this;
    c->callbacks_ = bits;
    c->id_ = HandleTable::acquire(c.get());
    Component& ref = *c;
    components_.push_back(std::move(c));
    detail::scene_changed();
    if (Engine* e = Engine::try_current()) {
        e->component_attached(ref);
        if (in_hierarchy_) e->component_entered_hierarchy(ref);
    }
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active || dead_) return;
    active_self_ = active;
    Transform* p = transform_->parent_;
    update_hierarchy(p ? p->object().in_hierarchy_ : true);
}

void SceneObject::update_hierarchy(bool parent_in_hierarchy) {
    const bool now = parent_in_hierarchy && active_self_ && scene_->live_ && !dead_;
    // Children depend on this object only through in_hierarchy_, so when it stays the same the
    // whole subtree can be skipped.
    if (now == in_hierarchy_) return;
    in_hierarchy_ = now;
    detail::scene_changed();
    Engine* e = Engine::try_current();
    if (!e) return;
    // Callbacks may add components or switch this object again; stop as soon as the state flips back.
    const std::size_t count = components_.size();
    // Components added during the loop lie past `count` and are left out: attach has already
    // announced them if the object is in the hierarchy. Indexing afresh each turn keeps the access
    // valid when the vector grows.
    for (std::size_t i = 0; i < count && in_hierarchy_ == now; ++i) {
        Component& c = *components_[i];
        if (now)
            e->component_entered_hierarchy(c);
        else
            e->component_left_hierarchy(c);
    }
    if (in_hierarchy_ != now) return;
    // Works on a copy because callbacks may change the child list; the parent test below skips a
    // child that has moved elsewhere.
    std::vector<Transform*> children = transform_->children_;
    for (Transform* child : children) {
        if (in_hierarchy_ != now) return;
        if (child->parent_ == transform_) child->object().update_hierarchy(now);
    }
}

void SceneObject::set_scene_recursive(Scene& scene) {
    scene_ = &scene;
    for (Transform* child : transform_->children_) child->object().set_scene_recursive(scene);
}

// --- Transform --------------------------------------------------------------------------------------------

Vector3 Transform::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vector3 world) {
    local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * local_rotation_).normalized() : local_rotation_;
}

void Transform::set_rotation(Quaternion world) {
    local_rotation_ = (parent_ ? parent_->rotation().inverse() * world : world).normalized();
}

// Multiplies the scales axis by axis and ignores rotation, so under a rotated parent with uneven
// scale the result is only approximate.
Vector3 Transform::lossy_scale() const {
    return parent_ ? Vector3::scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

// Scales, then rotates, then moves, and repeats this in each parent. With scale 2, no rotation and
// position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
Vector3 Transform::transform_point(Vector3 p) const {
    Vector3 local = local_rotation_ * Vector3::scale(local_scale_, p) + local_position_;
    return parent_ ? parent_->transform_point(local) : local;
}

// Undoes transform_point in reverse order, starting from the root: (7, 0, 0) in that example
// becomes (2, 0, 0), then (1, 0, 0). An axis with zero scale cannot be undone and gives 0 instead
// of a division by zero.
Vector3 Transform::inverse_transform_point(Vector3 world) const {
    Vector3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    Vector3 r = local_rotation_.inverse() * (p - local_position_);
    auto div = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {div(r.x, local_scale_.x), div(r.y, local_scale_.y), div(r.z, local_scale_.z)};
}

void Transform::look_at(Vector3 target, Vector3 world_up) {
    Vector3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (dir.sqr_magnitude() < 1e-12f) return;
    set_rotation(Quaternion::look_rotation(dir, world_up));
}

void Transform::rotate(Vector3 euler_deg, Space space) {
    Quaternion q = Quaternion::euler(euler_deg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        local_rotation_ = (local_rotation_ * q).normalized();
    else
        set_rotation(q * rotation());
}

void Transform::rotate(Vector3 axis, float angle_deg, Space space) {
    Quaternion q = Quaternion::angle_axis(angle_deg, axis);
    if (space == Space::Self)
        local_rotation_ = (local_rotation_ * q).normalized();
    else
        set_rotation(q * rotation());
}

void Transform::translate(Vector3 delta, Space space) {
    set_position(position() + (space == Space::Self ? transform_direction(delta) : delta));
}

// The walk starts at this transform, so it counts as a child of itself; set_parent relies on that
// to refuse a transform as its own parent.
bool Transform::is_child_of(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_) return;
    // A cycle would keep every walk up the parent chain from ending.
    if (parent && parent->is_child_of(*this)) {
        console::error("set_parent: \"" + object().name() + "\" cannot become a child of its own descendant");
        return;
    }
    // World values depend on the old parent chain, so they must be read before the links change.
    Vector3 world_pos = position();
    Quaternion world_rot = rotation();
    Vector3 world_scale = lossy_scale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        set_position(world_pos);
        set_rotation(world_rot);
        Vector3 ps = parent_ ? parent_->lossy_scale() : Vector3::one();
        auto div = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
        // A world scale of 6 under a new parent of scale 2 gives a local scale of 3.
        local_scale_ = {div(world_scale.x, ps.x), div(world_scale.y, ps.y), div(world_scale.z, ps.z)};
    }
    SceneObject& self = object();
    // The move to the parent's scene comes before update_hierarchy, which reads the live flag of
    // the object's scene.
    if (parent_ && &parent_->object().scene() != &self.scene())
        if (Engine* e = Engine::try_current()) e->move_to_scene(self, parent_->object().scene());
    self.update_hierarchy(parent_ ? parent_->object().active_in_hierarchy() : true);
}

Transform& Transform::child(int index) const {
    if (index < 0 || index >= child_count())
        throw MissingReference("child " + std::to_string(index) + " of \"" + object().name() +
                               "\" does not exist (" + std::to_string(child_count()) + " children)");
    return *children_[static_cast<std::size_t>(index)];
}

// Follows names separated by slashes, one level of children per part: "Body/Head" looks for Body
// here, then Head under it. The first match in child order wins, and a missing part gives nullptr.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (!c->object().destroyed() && c->object().name() == part) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // `at` is still this transform only when the path was empty, which counts as not found.
    return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace engine
