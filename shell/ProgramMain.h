#pragma once

#include <memory>

namespace kora {

class IFrontEnd;

// The program behind the executable: the scheduler and every mode that needs the
// schedule, the event reader or the bus.
class ProgramMain {
public:
    // Makes the windows for a normal start; null: the scheduler runs without windows.
    using WindowsFactory = std::unique_ptr<IFrontEnd> (*)();

    static int Run(int argc, char** argv, WindowsFactory windows = nullptr);
};

} // namespace kora
