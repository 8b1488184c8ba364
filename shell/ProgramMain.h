#pragma once

namespace kora {

// The program behind the executable: the scheduler and every mode that needs the
// schedule, the event reader or the bus.
class ProgramMain {
public:
    static int Run(int argc, char** argv);
};

} // namespace kora
