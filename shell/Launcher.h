#pragma once

namespace kora {

// The program's entry: reads the command line and runs the chosen mode.
class Launcher {
public:
    static int Main(int argc, char** argv);
};

} // namespace kora
