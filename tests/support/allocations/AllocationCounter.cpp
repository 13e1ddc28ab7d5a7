/*
 * Replaces the global operator new and delete so that a test program can count its heap use. The
 * replaced operators forward to the helpers in the unnamed namespace, which take memory from
 * malloc or posix_memalign and return it through free. The same helpers add to three process-wide
 * atomic counters, which Snapshot copies out. The counters only grow, so a measurement is the
 * difference between two snapshots.
 */
#include "allocations/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocations {

namespace {

// Plain globals of trivially constructible atomics: constant-initialised, so they are
// usable by allocations made before main and during static destruction.
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_bytes{0};
std::atomic<uint64_t> g_frees{0};

void Count(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // Adds the size asked for, not what malloc really reserves. Frees never subtract from it, so
    // this is a running total and not the memory in use.
    g_bytes.fetch_add(size, std::memory_order_relaxed);
}

void CountFree(void* p) noexcept {
    // Deleting null is legal and releases nothing, so counting it would put frees out of step with
    // allocations.
    if (p) g_frees.fetch_add(1, std::memory_order_relaxed);
}

// The standard contract of the throwing forms: retry through the new-handler, then throw.
void* Allocate(std::size_t size, bool nothrow) {
    // operator new must return a non-null pointer even for zero bytes, while malloc(0) may return
    // null and would look like a failure here. Such a request is counted as 1 byte.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) {
            Count(size);
            return p;
        }
        // Fetched anew each round, because a handler may install another one or remove itself.
        std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t align, bool nothrow) {
    if (size == 0) size = 1;
    std::size_t alignment = static_cast<std::size_t>(align);
    // posix_memalign rejects an alignment smaller than a pointer: with 8-byte pointers, a request
    // for 4 is raised to 8.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, alignment, size) == 0 && p) {
            Count(size);
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        handler();
    }
}

void Release(void* p) noexcept {
    CountFree(p);
    // free accepts memory from both malloc and posix_memalign, so one release path serves aligned
    // and plain deletes.
    std::free(p);
}

}  // namespace

// The three loads are separate, so totals may disagree slightly if another thread allocates in
// between.
AllocationTotals AllocationCounter::Snapshot() {
    AllocationTotals t;
    t.allocations = g_allocations.load(std::memory_order_relaxed);
    t.bytes = g_bytes.load(std::memory_order_relaxed);
    t.frees = g_frees.load(std::memory_order_relaxed);
    return t;
}

}  // namespace allocations

// The replaceable global allocation functions, every standard overload, so that no
// allocation path (arrays, nothrow, over-aligned, sized delete) escapes the count.

void* operator new(std::size_t size) { return allocations::Allocate(size, false); }
void* operator new[](std::size_t size) { return allocations::Allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Even with nothrow set, the new-handler may throw. Letting that out of a noexcept function
    // would end the program, so it becomes null.
    try {
        return allocations::Allocate(size, true);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocations::Allocate(size, true);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocations::AllocateAligned(size, align, false);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocations::AllocateAligned(size, align, false);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocations::AllocateAligned(size, align, true);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocations::AllocateAligned(size, align, true);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { allocations::Release(p); }
void operator delete[](void* p) noexcept { allocations::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { allocations::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { allocations::Release(p); }
// The size is ignored, since frees are counted by call and not by bytes.
void operator delete(void* p, std::size_t) noexcept { allocations::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { allocations::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { allocations::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { allocations::Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { allocations::Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { allocations::Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { allocations::Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { allocations::Release(p); }
