#pragma once

#include <cstddef>

namespace kora::test {

// Watches the largest single operator-new request made while a probe is alive. The
// test binary replaces the global operator new to feed it.
class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    std::size_t Largest() const;
};

} // namespace kora::test
