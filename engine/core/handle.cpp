/*
 * Keeps one process-wide vector of slots and a stack of freed slot numbers that is used up before
 * the vector grows. An id counts only while its generation equals its slot's, and release and the
 * header's resolve both rest on that comparison. The remaining functions turn type info into
 * readable names and serve the header's templates, which see Component and SceneObject only as
 * forward declarations.
 */
#include "engine/core/handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/object.h"

namespace engine {

namespace {
std::vector<uint32_t>& free_slots() {
    static std::vector<uint32_t> slots;
    return slots;
}
std::size_t g_live = 0;
}  // namespace

std::vector<HandleTable::Slot>& HandleTable::table() {
    static std::vector<Slot> slots(1);  // slot 0 stands for "none"
    return slots;
}

HandleId HandleTable::acquire(void* pointer) {
    auto& slots = table();
    auto& free = free_slots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].pointer = pointer;
    ++g_live;
    return {index, slots[index].generation};
}

void HandleTable::release(HandleId id) {
    auto& slots = table();
    // A repeated release stops here: the first one changed the generation, so the slot cannot
    // enter the free list twice.
    if (id.slot == 0 || id.slot >= slots.size() || slots[id.slot].generation != id.generation) return;
    Slot& s = slots[id.slot];
    s.pointer = nullptr;
    // After 4294967295 the count restarts at 1, because 0 is the generation of a default id.
    if (++s.generation == 0) s.generation = 1;
    free_slots().push_back(id.slot);
    --g_live;
}

std::size_t HandleTable::live_count() {
    return g_live;
}

std::string type_name(const std::type_info& info) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(info.name());
}

namespace detail {
HandleId handle_of(const Component& c) {
    return c.handle();
}
HandleId handle_of(const SceneObject& o) {
    return o.handle();
}
void throw_absent(const std::type_info& type) {
    throw MissingReference("missing reference: the " + type_name(type) + " is absent or destroyed");
}
}  // namespace detail

}  // namespace engine
