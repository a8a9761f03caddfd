// The in-house single-instance base: a component class T derived from Singleton<T> has one registered
// object, found or made on demand, that survives every scene load.
//
// Lookup (Instance): the registered object when it lives; else the first T on a loaded, active object
// (taken into the slot, not yet kept across loads); else a new object named after T's class, without
// namespace, carrying a fresh T whose wake-up registers it.
// Wake-up: an empty slot, or a slot that already holds this very component (a lookup took it before it
// woke), registers it and keeps its object across loads; a slot holding another live T destroys this
// component's whole object, with every other component on it, at the end of the frame.
//
// Ownership: the slot is a checked handle, so a destroyed object reads as an empty slot. One slot per T
// for the whole process. Main thread only.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace KestKit {

// T's class name without its namespace ("FbAnalytics" for ::FbAnalytics, "X" for a::b::X).
template <class T>
std::string simple_type_name() {
    std::string full = engine::type_name<T>();
    const std::size_t end = full.find('<');
    const std::size_t cut = full.rfind("::", end == std::string::npos ? std::string::npos : end);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

template <class T>
class Singleton : public engine::Component {
  public:
    // The single object; made on a new scene object when none is registered or loaded.
    static T& Instance() {
        if (T* live = instance.get()) return *live;
        if (T* found = engine::find_first<T>()) {
            instance = found;
            return *found;
        }
        // Adding the component wakes it at once (outside a scene build), and the wake registers it.
        T& made = engine::create_object(simple_type_name<T>()).template add_component<T>();
        instance = made;
        return made;
    }

  protected:
    // The slot of the single object; empty until the first wake-up or lookup.
    static inline engine::Ref<T> instance;

    // Registers this object or, when another one holds the slot, destroys this one's whole object.
    void on_wake() override {
        T& self = static_cast<T&>(*this);
        T* held = instance.get();
        if (!held || held == &self) {
            instance = self;
            engine::keep_across_loads(object());
        } else {
            engine::destroy(object());
        }
    }
};

}  // namespace KestKit
