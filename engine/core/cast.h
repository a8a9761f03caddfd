// A dynamic_cast that remembers its answer per dynamic type.
//
// Component and service lookups cast every candidate, and most casts fail; a failing dynamic_cast walks
// the whole class hierarchy comparing type names. For one complete type the answer never changes (null,
// or a fixed offset to the target subobject), so it is looked up by the object's type_info address first.
// Sound because no class of the project inherits virtually: without virtual bases an object's layout
// below its current dynamic type is that type's own, even while it is being built or torn down.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class To, class From>
To* fast_cast(From* from) {
    static_assert(std::is_polymorphic_v<From> && std::is_polymorphic_v<To>);
    if (!from) return nullptr;
    // A slot packs the type_info address (user space, under 2^48) above a 16-bit offset; one offset value
    // stands for "not a To". Any thread may look up; a slot is claimed once and never changes.
    constexpr std::size_t kSlots = 128;
    constexpr std::uint64_t kNotA = 0x8000;
    static std::atomic<std::uint64_t> slots[kSlots];
    const auto type = reinterpret_cast<std::uint64_t>(&typeid(*from));
    const auto address = reinterpret_cast<std::uintptr_t>(from);
    if (type >> 48) return dynamic_cast<To*>(from);
    const std::size_t home = static_cast<std::size_t>(type >> 4);
    for (std::size_t i = 0; i < kSlots; ++i) {
        std::atomic<std::uint64_t>& slot = slots[(home + i) % kSlots];
        std::uint64_t seen = slot.load(std::memory_order_relaxed);
        if (!seen) {
            To* to = dynamic_cast<To*>(from);
            const auto offset = to ? static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(to) - address)
                                   : std::int64_t{0};
            if (offset < -0x7fff || offset > 0x7fff) return to;  // too far to pack: never remembered
            const std::uint64_t packed =
                (type << 16) | (to ? static_cast<std::uint64_t>(offset) & 0xffff : kNotA);
            if (slot.compare_exchange_strong(seen, packed, std::memory_order_relaxed)) return to;
            // Another thread took the slot first: read what it holds.
        }
        if ((seen >> 16) == type) {
            const std::uint64_t low = seen & 0xffff;
            if (low == kNotA) return nullptr;
            const auto offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(low));
            return reinterpret_cast<To*>(address +
                                         static_cast<std::uintptr_t>(static_cast<std::intptr_t>(offset)));
        }
    }
    return dynamic_cast<To*>(from);  // more dynamic types than slots: not remembered
}

}  // namespace engine
