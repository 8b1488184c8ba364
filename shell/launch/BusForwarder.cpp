#include "shell/launch/BusForwarder.h"

#include "shell/ConsoleText.h"
#include "shell/launch/SchedulerBusNames.h"
#include "shell/launch/SdBus.h"

#include <filesystem>
#include <ostream>

namespace kora {
namespace {

enum class Sent { ok, gone, failed };

// One Execute call. It never starts a scheduler by D-Bus activation: an automation
// start would put the event into an empty schedule that is never saved.
Sent Execute(sd_bus* bus, const std::string& command, std::string& why) {
    sd_bus_message* call = nullptr;
    int result = sd_bus_message_new_method_call(bus, &call, SchedulerBusNames::kDocumentService,
                                                SchedulerBusNames::kDocumentPath,
                                                SchedulerBusNames::kSystemInterface, "Execute");
    if (result >= 0) {
        result = sd_bus_message_set_auto_start(call, 0);
    }
    if (result >= 0) {
        result = sd_bus_message_append(call, "s", command.c_str());
    }
    if (result < 0) {
        sd_bus_message_unref(call);
        why = result == -EINVAL ? "its name is not valid UTF-8, which the bus cannot carry"
                                : std::error_code(-result, std::generic_category()).message();
        return Sent::failed;
    }
    SdBusError error;
    sd_bus_message* reply = nullptr;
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

} // namespace

std::string BusForwarder::OpenCommand(const std::string& absolutePath) {
    return "[Open(\"" + absolutePath + "\")]";
}

BusForwarder::Result BusForwarder::Forward(const std::vector<std::string>& files,
                                           std::ostream& err) {
    SdBus bus;
    if (!bus.HasOwner(SchedulerBusNames::kDocumentService)) {
        return Result::noInstance;
    }
    Result result = Result::forwarded;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(files[i], error);
        std::string why;
        const Sent sent =
            error ? Sent::failed : Execute(bus.get(), OpenCommand(absolute.string()), why);
        if (sent == Sent::gone) {
            return Result::noInstance; // the scheduler ended meanwhile
        }
        if (sent == Sent::failed) {
            if (error) {
                why = error.message();
            }
            err << ConsoleText::kPrefix
                << ConsoleText::Printable(files[i] +
                                          ": cannot hand it to the running scheduler: " + why)
                << "\n";
            result = Result::failed;
        }
    }
    return result;
}

} // namespace kora
