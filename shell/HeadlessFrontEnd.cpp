#include "shell/HeadlessFrontEnd.h"

#include <iostream>

#include <QCoreApplication>

namespace kora {

HeadlessFrontEnd::HeadlessFrontEnd() : m_messages(std::cerr) {}

std::unique_ptr<QCoreApplication> HeadlessFrontEnd::MakeApplication(int& argc, char** argv) {
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace kora
