// Generation-checked handles to scene objects and components.
//
// Game code never holds an owning pointer to an engine object: it holds a Ref<T>, a small value of
// slot and generation. Destroying an object bumps its slot's generation, so every Ref to it reads as
// absent from that moment on, and a slot reused later never resolves for an old Ref. Dereferencing an
// absent Ref throws MissingReference, which the engine's callback boundary turns into one console error
// line. The table is process-wide and main-thread only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class SceneObject;

// Thrown when game code uses a reference that is absent or an index past the end of a scene array.
class MissingReference : public std::runtime_error {
  public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// Readable name of a type for error lines ("GameplayController", "engine::Transform").
std::string type_name(const std::type_info& info);
template <class T>
std::string type_name() {
    return type_name(typeid(T));
}

// One slot of the handle table. Slot 0 is never used, so a zero id means "none".
struct HandleId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
};

class HandleTable {
  public:
    // Registers a live pointer; returns its id. Main thread only.
    static HandleId acquire(void* pointer);
    // Makes every id of this slot absent; the slot is reused later with a new generation.
    static void release(HandleId id);
    // The live pointer of an id, or nullptr when the id is none or its object is gone.
    static void* resolve(HandleId id) {
        auto& slots = table();
        if (id.slot == 0 || id.slot >= slots.size()) return nullptr;
        const Slot& s = slots[id.slot];
        return s.generation == id.generation ? s.pointer : nullptr;
    }
    // Slots in use; for leak checks in tests.
    static std::size_t live_count();

  private:
    struct Slot {
        void* pointer = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& table();
};

namespace detail {
HandleId handle_of(const Component& c);
HandleId handle_of(const SceneObject& o);
[[noreturn]] void throw_absent(const std::type_info& type);
}  // namespace detail

// A checked reference to a scene object (T = SceneObject) or a component (T derives from Component).
// Empty by default; reads as absent once its target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? detail::handle_of(*p) : HandleId{}) {}
    Ref(T& p) : id_(detail::handle_of(p)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr when absent.
    T* get() const {
        void* p = HandleTable::resolve(id_);
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            static_assert(std::is_same_v<T, SceneObject>, "Ref targets a SceneObject or a Component");
            return static_cast<SceneObject*>(p);
        }
    }
    // The target; throws MissingReference when absent.
    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    T& checked() const {
        T* p = get();
        if (!p) detail::throw_absent(typeid(T));
        return *p;
    }
    // True while the target lives.
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    HandleId id() const { return id_; }
    void reset() { id_ = {}; }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(std::nullptr_t) const { return !alive(); }

  private:
    HandleId id_;
};

// A Ref<Derived> from a Ref<Component>, or empty when the target is not a Derived.
template <class Derived, class Base>
Ref<Derived> ref_cast(const Ref<Base>& r) {
    return Ref<Derived>(dynamic_cast<Derived*>(r.get()));
}

// A scene-authored array: indexing outside it throws MissingReference instead of reading past the end.
template <class T>
class Array {
  public:
    Array() = default;
    Array(std::initializer_list<T> items) : items_(items) {}
    explicit Array(std::vector<T> items) : items_(std::move(items)) {}

    T& operator[](long long index) { return items_[check(index)]; }
    const T& operator[](long long index) const { return items_[check(index)]; }
    int size() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void push_back(T v) { items_.push_back(std::move(v)); }
    void clear() { items_.clear(); }
    void resize(std::size_t n) { items_.resize(n); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<T>& items() { return items_; }
    const std::vector<T>& items() const { return items_; }

  private:
    std::size_t check(long long index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
            throw MissingReference("index " + std::to_string(index) + " is outside an array of " +
                                   std::to_string(items_.size()) + " elements");
        return static_cast<std::size_t>(index);
    }
    std::vector<T> items_;
};

}  // namespace engine
