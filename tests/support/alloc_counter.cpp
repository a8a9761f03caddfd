// The test binary's global operator new and delete: malloc and free, with a per-thread count of
// allocations for support/alloc_counter.h. Address-sanitizer builds keep the sanitizer's own, which also
// catch mismatched new and delete; there nothing is counted.
#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
// One counter per thread, so the increment needs no atomic and work on other threads never enters
// a test's difference. It starts at a constant zero, which lets operator new touch it even before
// main.
thread_local std::size_t t_allocations = 0;
}  // namespace

namespace testing_support {
std::size_t allocations_on_this_thread() {
    return t_allocations;
}
// Chosen at compile time by the same macro that guards the operators below, so the answer matches
// whether they are built in.
bool allocations_counted() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}
}  // namespace testing_support

#if !defined(__SANITIZE_ADDRESS__)

namespace {

void* allocate(std::size_t size) {
    ++t_allocations;
    // malloc(0) may return null, which would look like a failure here and throw, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
    ++t_allocations;
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment: size 40 at alignment 32 becomes (40 +
    // 31) / 32 * 32 = 64. Size 0 stays 0, and the call then asks for one whole alignment unit.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// Calls malloc directly, because a throw from allocate() would end the program in a noexcept
// function; failure reaches the caller as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++t_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++t_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocate_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocate_aligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from aligned_alloc goes back through plain free, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

#endif
