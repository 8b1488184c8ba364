/*
 * Replaces the global new and delete operators with malloc and free. While an AllocationProbe is
 * alive, every request also updates the largest size seen. The probe's constructor resets that
 * maximum and turns watching on, and its destructor turns it off.
 */
#include "tests/store/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

void* Allocate(std::size_t size) {
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        // The maximum only ever rises. A failed exchange reloads seen, so allocations from other
        // threads cannot lower the stored peak.
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    // A zero-byte request asks malloc for one byte so that it can still return a pointer.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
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

namespace kora::test {

AllocationProbe::AllocationProbe() {
    g_largest = 0;
    g_watching = true;
}

AllocationProbe::~AllocationProbe() {
    g_watching = false;
}

std::size_t AllocationProbe::Largest() const {
    return g_largest;
}

} // namespace kora::test
