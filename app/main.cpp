#include "shell/launch/Launcher.h"

int main(int argc, char** argv) {
    return kora::Launcher::Main(argc, argv);
}
