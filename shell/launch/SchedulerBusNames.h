#pragma once

namespace kora {

// Where the scheduler answers on the session bus: the names, paths and interfaces that
// other programs (the front end, scripts, the desktop) use.
struct SchedulerBusNames {
    static constexpr const char* kDocumentService = "KoraScheduler.Document";
    static constexpr const char* kDocumentPath = "/KoraScheduler/Document";
    static constexpr const char* kCancelInterface = "KoraScheduler.IKoraScheduler";
    static constexpr const char* kAutomationInterface = "Koravia.Automation";
    static constexpr const char* kSystemInterface = "KoraScheduler.System";
    static constexpr const char* kScheduleInterface = "KoraScheduler.Schedule";

    static constexpr const char* kApplicationService = "org.koravia.KoraScheduler";
    static constexpr const char* kApplicationPath = "/org/koravia/KoraScheduler";
    static constexpr const char* kApplicationInterface = "org.freedesktop.Application";
};

} // namespace kora
