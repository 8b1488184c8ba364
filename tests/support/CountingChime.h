#pragma once

#include "core/IChime.h"

namespace kora::test {

// A chime that only counts how often it played.
class CountingChime : public IChime {
public:
    void Play() override { ++plays; }
    int plays = 0;
};

} // namespace kora::test
