// Scene objects, components and transforms.
//
// A scene owns its objects; an object owns its components, the first of which is always its Transform.
// Objects form a hierarchy through their transforms: an object is active in the hierarchy only while it
// and every parent are active. Components carry an enabled flag and the lifecycle calls that game code
// overrides (wake, enable, start, frame, physics step, late frame, disable, destroy, triggers, contacts).
//
// Ownership: never delete an object or component yourself; call destroy(). Destruction takes effect for
// handles at once (every Ref reads absent, sequences and delayed calls of the object end) and frees the
// memory at the end of the frame. Hold objects across frames through Ref<T>, never through raw pointers.
// Everything here is main-thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/cast.h"
#include "engine/core/handle.h"
#include "engine/core/methods.h"
#include "engine/core/sequence.h"
#include "engine/math/math.h"

namespace engine {

class Scene;
class Transform;
class Collider;
struct Contact;
class Engine;

namespace detail {
// Which lifecycle calls a component class overrides, found at compile time so the frame only walks
// the components that have work to do.
enum CallbackBits : uint8_t {
    kHasFrame = 1,
    kHasPhysicsStep = 2,
    kHasLateFrame = 4,
};

// Counts every change that can alter what a walk over the loaded objects finds: objects and components
// made, destroyed, switched on or off, re-tagged or moved between scenes. A walk's answer may be kept
// while the count stands still. Main thread only, like the objects.
inline std::uint64_t g_scene_changes = 0;
inline void scene_changed() {
    ++g_scene_changes;
}
}  // namespace detail

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // --- Lifecycle calls, each run inside the engine's exception boundary -----------------------------
    // Once, when the object is first active in the hierarchy (for a loaded scene: after every object of
    // the scene exists and before any start).
    virtual void on_wake() {}
    // Each time the component becomes enabled on an object active in the hierarchy.
    virtual void on_enable() {}
    // Once, on the first frame the component is enabled on an active object, before its first frame call.
    virtual void on_start() {}
    // Every frame while enabled and active (after physics, before delayed calls and sequences).
    virtual void on_frame() {}
    // Every physics step (0.02 s of game time) while enabled and active.
    virtual void on_physics_step() {}
    // Every frame after sequences have resumed.
    virtual void on_late_frame() {}
    // When the component stops being enabled-and-active.
    virtual void on_disable() {}
    // When the component or its object is destroyed (also on scene unload).
    virtual void on_destroy() {}
    // A collider entered or left one of this object's trigger volumes (or this trigger entered another).
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    // A solid contact began or ended.
    virtual void on_contact_enter(const Contact& /*contact*/) {}
    virtual void on_contact_exit(const Contact& /*contact*/) {}

    // --- Flags and relations ----------------------------------------------------------------------------
    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    bool enabled() const { return enabled_; }
    // Calls on_enable/on_disable when the change matters (object active in the hierarchy).
    void set_enabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool is_active_and_enabled() const { return enabled_ && in_hierarchy_; }
    HandleId handle() const { return id_; }
    bool destroyed() const { return dead_; }
    template <class T>
    T* get_component() const;

    // --- Sequences --------------------------------------------------------------------------------------
    // Starts `s` on this component: it runs at once up to its first wait. Refused (error line, empty
    // handle) while the object is not active in the hierarchy.
    SequenceHandle start_sequence(Sequence s);
    // Starts the sequence method `method` from this class's table of named methods.
    SequenceHandle start_sequence(std::string_view method);
    // Ends one sequence started on this component (no effect on ended ones).
    void stop_sequence(SequenceHandle h);
    // Ends every sequence started on this component by that method name.
    void stop_sequence(std::string_view method);
    // Ends every sequence started on this component.
    void stop_all_sequences();

    // --- Calls by name ----------------------------------------------------------------------------------
    // Calls `method` after `delay` seconds of game time. Runs even while disabled or off; ends when
    // the component is destroyed.
    void invoke(std::string_view method, double delay);
    // Calls `method` after `first` seconds, then every `period` seconds of game time; at most once a frame.
    void invoke_repeating(std::string_view method, double first, double period);
    // Cancels the pending calls of `method` (all of them with no name).
    void cancel_invoke(std::string_view method);
    void cancel_invoke();
    bool is_invoking(std::string_view method) const;

    // This class's table of named methods (ENGINE_METHODS); the base table is empty.
    static const MethodTable& class_methods();
    virtual const MethodTable& methods() const { return class_methods(); }

    // Components of one size come from shared slabs, so the frame walks memory that lies close
    // together even when a builder interleaves objects and components. Main thread only.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

  private:
    friend class SceneObject;
    friend class Engine;
    friend struct detail::Task;
    SceneObject* object_ = nullptr;
    HandleId id_;
    uint8_t callbacks_ = 0;  // detail::CallbackBits
    bool enabled_ = true;
    bool in_hierarchy_ = false;  // cached: object active in the hierarchy
    bool woken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool dead_ = false;
    uint32_t sequences_ = 0;  // started sequences still running
};

enum class Space { Self, World };

class Transform final : public Component {
  public:
    Vector3 position() const;  // world position
    void set_position(Vector3 world);
    Vector3 local_position() const { return local_position_; }
    void set_local_position(Vector3 p) { local_position_ = p; }
    Quaternion rotation() const;  // world rotation
    void set_rotation(Quaternion world);
    Quaternion local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quaternion q) { local_rotation_ = q.normalized(); }
    Vector3 euler_angles() const { return rotation().euler_angles(); }  // degrees in [0, 360)
    void set_euler_angles(Vector3 deg) { set_rotation(Quaternion::euler(deg)); }
    Vector3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_euler_angles(Vector3 deg) { local_rotation_ = Quaternion::euler(deg); }
    Vector3 local_scale() const { return local_scale_; }
    void set_local_scale(Vector3 s) { local_scale_ = s; }
    Vector3 lossy_scale() const;  // product of the scales up the chain (no shear)

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 transform_point(Vector3 local) const;
    Vector3 inverse_transform_point(Vector3 world) const;
    Vector3 transform_direction(Vector3 local) const { return rotation() * local; }

    // Turns the forward axis toward `target` (world point) with `world_up` as the up hint.
    void look_at(Vector3 target, Vector3 world_up = Vector3::up());
    void look_at(const Transform& target, Vector3 world_up = Vector3::up()) {
        look_at(target.position(), world_up);
    }
    // Rotates by Euler angles (degrees, z then x then y) about the own axes or the world axes.
    void rotate(Vector3 euler_deg, Space space = Space::Self);
    void rotate(Vector3 axis, float angle_deg, Space space = Space::Self);
    void translate(Vector3 delta, Space space = Space::Self);

    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world pose when `keep_world` (the default). nullptr makes it a root.
    void set_parent(Transform* parent, bool keep_world = true);
    int child_count() const { return static_cast<int>(children_.size()); }
    // Child `index`; throws MissingReference when out of range.
    Transform& child(int index) const;
    // The direct child named `name`, or a path "a/b"; nullptr when none.
    Transform* find(std::string_view path) const;
    const std::vector<Transform*>& children() const { return children_; }
    Transform& root();
    bool is_child_of(const Transform& other) const;

  private:
    friend class SceneObject;
    friend class Engine;
    Vector3 local_position_;
    Quaternion local_rotation_;
    Vector3 local_scale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class SceneObject {
  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) {
        tag_ = std::move(tag);
        detail::scene_changed();
    }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layer index 0..31 (see layers.h); out-of-range values are refused with an error line.
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return in_hierarchy_; }
    // Switches the object on or off; components get on_enable/on_disable, and switching off ends every
    // sequence running on the components of this object and its children.
    void set_active(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    HandleId handle() const { return id_; }
    bool destroyed() const { return dead_; }
    Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

    // Adds a component; its wake (and enable) run at once when the object is active and no scene is
    // being built. Returns the component, owned by the object.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        attach(std::move(owned), callback_bits<T>());
        return c;
    }
    // The first component of type T (or derived), or nullptr.
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = fast_cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = fast_cast<T>(c.get())) out.push_back(t);
        return out;
    }
    // First T on this object or below it (depth first); inactive children only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (auto* t = get_component<T>()) return t;
        for (Transform* child : transform_->children_)
            if (include_inactive || child->object().active_in_hierarchy())
                if (auto* t = child->object().get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class Transform;
    SceneObject(std::string name, Scene& scene);
    template <class T>
    static constexpr uint8_t callback_bits() {
        uint8_t bits = 0;
        if (!std::is_same_v<decltype(&T::on_frame), decltype(&Component::on_frame)>)
            bits |= detail::kHasFrame;
        if (!std::is_same_v<decltype(&T::on_physics_step), decltype(&Component::on_physics_step)>)
            bits |= detail::kHasPhysicsStep;
        if (!std::is_same_v<decltype(&T::on_late_frame), decltype(&Component::on_late_frame)>)
            bits |= detail::kHasLateFrame;
        return bits;
    }
    void attach(std::unique_ptr<Component> c, uint8_t bits);
    void update_hierarchy(bool parent_in_hierarchy);
    void set_scene_recursive(Scene& scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool in_hierarchy_ = false;
    bool dead_ = false;
    HandleId id_;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace engine
