#pragma once

#include "core/IMessageSink.h"
#include "tests/support/CountingChime.h"
#include "tests/support/NoStorage.h"

// Services a benchmark's document needs and whose cost is not part of the figure.
namespace kora::bench {

class NullSink : public IMessageSink {
public:
    void ShowMessage(const std::string&, Icon) override {}
};

// The tests' stand-ins, under the names the benchmarks use.
using NullStorage = test::NoStorage;
using SilentChime = test::CountingChime;

} // namespace kora::bench
