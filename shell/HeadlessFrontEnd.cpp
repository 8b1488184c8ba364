/*
 * Backs the windowless front end: every message and notice becomes a line on standard error.
 */
#include "shell/HeadlessFrontEnd.h"

#include <iostream>

#include <QCoreApplication>

namespace kora {

HeadlessFrontEnd::HeadlessFrontEnd() : m_messages(std::cerr) {}

std::unique_ptr<QCoreApplication> HeadlessFrontEnd::MakeApplication(int& argc, char** argv) {
    return std::make_unique<QCoreApplication>(argc, argv);
}

void HeadlessFrontEnd::Notify(const Notice& notice) {
    // Summary and body are joined by ": "; a critical notice takes the stop icon, any other the
    // information icon.
    m_messages.ShowMessage((notice.summary + QStringLiteral(": ") + notice.body).toStdString(),
                           notice.critical ? IMessageSink::Icon::stop
                                           : IMessageSink::Icon::information);
}

} // namespace kora
