#include "core/ThreadSleeper.h"

#include <thread>

namespace kora {

void ThreadSleeper::Sleep(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    std::this_thread::sleep_until(until);
}

} // namespace kora
