#pragma once

#include "core/ISleeper.h"

#include <chrono>

#include <QCoreApplication>

namespace kora::test {

// The recorder's pauses, passed at once: the engine's rules run without waiting for the
// wall clock.
class InstantPauses : public ISleeper {
public:
    void Sleep(std::chrono::milliseconds) override {}
};

// The application object the engine's timers and queued calls need, made once for the
// test program.
inline void EnsureCoreApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "engine_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
}

} // namespace kora::test
