/*
 * Hands each named file to a running scheduler over sd-bus. Each path is made absolute, opened
 * here to check that it is a readable regular file, then sent as the open command in an Execute
 * call to the scheduler's bus name. A file that fails is reported on err and the loop goes on. A
 * reply saying the name has no owner ends the loop at once.
 */
#include "shell/launch/BusForwarder.h"

#include "shell/cli/ConsoleText.h"
#include "shell/launch/SchedulerBusNames.h"
#include "shell/launch/SdBus.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kora {
namespace {

// gone means the bus reported no owner for the name; failed always comes with a filled-in why.
enum class Sent { ok, gone, failed };

// One Execute call. It never starts a scheduler by D-Bus activation.
Sent Execute(sd_bus* bus, const std::string& scheduler, const std::string& command,
             std::string& why) {
    sd_bus_message* call = nullptr;
    int result = SdBus::NewCall(bus, scheduler.c_str(), SchedulerBusNames::kDocumentPath,
                                SchedulerBusNames::kSystemInterface, "Execute", &call);
    // The argument is appended only when the call was built, so the single check below covers both
    // steps.
    if (result >= 0) {
        result = sd_bus_message_append(call, "s", command.c_str());
    }
    if (result < 0) {
        sd_bus_message_unref(call);
        // An -EINVAL from building or appending is reported as a name that is not valid UTF-8; any
        // other code gets the system's text.
        why = result == -EINVAL ? "its name is not valid UTF-8, which the bus cannot carry"
                                : std::error_code(-result, std::generic_category()).message();
        return Sent::failed;
    }
    SdBusError error;
    sd_bus_message* reply = nullptr;
    // A timeout of 0 uses sd-bus's default timeout. The reply carries nothing needed, so it is
    // freed unread.
    result = sd_bus_call(bus, call, 0, error.get(), &reply);
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    if (result >= 0) {
        return Sent::ok;
    }
    if (error.NoOwner()) {
        return Sent::gone;
    }
    why = error.Text(result);
    return Sent::failed;
}

// Why the scheduler could not read this file, as far as can be told from here; empty
// when it can be opened for reading and is a file.
std::string Unreadable(const std::filesystem::path& path) {
    // O_NONBLOCK keeps a FIFO from blocking the open. A directory opens here but fails the S_ISREG
    // test, giving "it is not a file".
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return std::error_code(errno, std::generic_category()).message();
    }
    struct stat status {};
    const bool isFile = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return isFile ? std::string() : "it is not a file";
}

} // namespace

// For example, /tmp/a.kev becomes [Open("/tmp/a.kev")].
std::string BusForwarder::OpenCommand(const std::string& absolutePath) {
    return "[Open(\"" + absolutePath + "\")]";
}

BusForwarder::Result BusForwarder::Forward(sd_bus* bus, const std::string& scheduler,
                                           const std::vector<std::string>& files,
                                           std::ostream& err) {
    // Stays forwarded unless some file fails. A later gone still returns noInstance, even after
    // earlier failures.
    Result result = Result::forwarded;
    for (const std::string& file : files) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(file, error);
        // A path that cannot be made absolute gives its error text; otherwise the local
        // readability check decides.
        std::string why = error ? error.message() : Unreadable(absolute);
        if (why.empty()) {
            const Sent sent = Execute(bus, scheduler, OpenCommand(absolute.string()), why);
            if (sent == Sent::gone) {
                return Result::noInstance; // the scheduler ended meanwhile
            }
            if (sent == Sent::ok) {
                continue;
            }
        }
        // Reached when the local check or the send left a reason.
        err << ConsoleText::kPrefix
            << ConsoleText::Printable(file + ": cannot hand it to the running scheduler: " + why)
            << "\n";
        result = Result::failed;
    }
    return result;
}

} // namespace kora
