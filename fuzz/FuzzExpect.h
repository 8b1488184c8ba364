#pragma once

#include <cstdio>
#include <cstdlib>

// A property the fuzzed code broke: say which one and where, then abort, so that
// libFuzzer keeps the input as a crash.
#define FUZZ_EXPECT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
