#pragma once

#include "shell/HeadlessMessageSink.h"
#include "shell/IFrontEnd.h"

namespace kora {

// No windows: messages are lines on standard error, Exit never asks.
class HeadlessFrontEnd : public IFrontEnd {
public:
    HeadlessFrontEnd();

    std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) override;
    IMessageSink& Messages() override { return m_messages; }
    void Attach(const Scheduler&) override {}
    void BeforeClock() override {}
    void Started() override {}
    bool ConfirmExit() override { return true; }
    void Closing() override {}
    void ExitRefused() override {}
    void Detach() override {}
    void EndOfSession() override {} // its messages are lines on standard error already
    void Notify(const Notice& notice) override;

private:
    HeadlessMessageSink m_messages;
};

} // namespace kora
