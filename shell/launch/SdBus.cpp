/*
 * Wraps the user's session bus for short calls made without Qt. The connection opens in the
 * constructor and is flushed and closed in the destructor. Method calls are built so the bus never
 * starts a service, and errors are turned into text or checked against the bus's no-owner names.
 */
#include "shell/launch/SdBus.h"

#include <system_error>

namespace kora {

SdBus::SdBus() {
    // On failure the pointer is nulled, so get() reports no bus and the destructor is passed null.
    if (sd_bus_open_user(&m_bus) < 0) {
        m_bus = nullptr;
    }
}

SdBus::~SdBus() {
    // Flushing sends any queued outgoing messages before the connection closes.
    sd_bus_flush_close_unref(m_bus);
}

bool SdBus::HasOwner(const char* name) {
    if (m_bus == nullptr) {
        return false;
    }
    sd_bus_message* reply = nullptr;
    int owned = 0;
    if (sd_bus_call_method(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s",
                           name) >= 0) {
        // A failed call or read leaves owned at 0, so any failure answers false.
        sd_bus_message_read(reply, "b", &owned);
    }
    sd_bus_message_unref(reply);
    return owned != 0;
}

int SdBus::NewCall(sd_bus* bus, const char* service, const char* path, const char* interface,
                   const char* method, sd_bus_message** call) {
    *call = nullptr;
    int result = sd_bus_message_new_method_call(bus, call, service, path, interface, method);
    if (result >= 0) {
        // Turning auto-start off keeps the bus daemon from activating the service when nobody owns
        // the name.
        result = sd_bus_message_set_auto_start(*call, 0);
    }
    // unref returns null, so the caller's pointer is cleared on failure.
    if (result < 0) {
        *call = sd_bus_message_unref(*call);
    }
    return result;
}

std::string SdBusError::Text(int result) const {
    if (m_error.message != nullptr) {
        return m_error.message;
    }
    // sd-bus results are negative errno values, so -EACCES gives the text for EACCES.
    return std::error_code(-result, std::generic_category()).message();
}

bool SdBusError::NoOwner() const {
    // Either error name means the destination had no owner when the call was routed.
    return Is("org.freedesktop.DBus.Error.ServiceUnknown") ||
           Is("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace kora
