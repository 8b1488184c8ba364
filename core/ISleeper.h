#pragma once

#include <chrono>

namespace kora {

// Blocks the calling thread for a while. The program's sleeper really blocks (nothing
// else runs on that thread meanwhile); tests record the pauses instead.
class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

} // namespace kora
