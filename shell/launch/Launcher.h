#pragma once

namespace kora {

// The executable's entry: reads the command line, answers --help and --version itself,
// hands event files to a scheduler that runs already, and loads the program for
// everything else.
class Launcher {
public:
    static int Main(int argc, char** argv);
};

} // namespace kora
