#pragma once

#include <cstddef>

namespace kora::bench {

// Counts calls into the C heap (malloc, calloc, realloc, aligned forms), which every
// C++ allocation also goes through, while counting is switched on.
class HeapCounter {
public:
    static void Start();
    static std::size_t Stop(); // allocations since Start
};

} // namespace kora::bench
