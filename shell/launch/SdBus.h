#pragma once

#include <string>
#include <systemd/sd-bus.h>

namespace kora {

// The user's session bus through sd-bus, for the short questions that command-line
// modes ask (no Qt in the process, so they start and end quickly and cleanly).
class SdBus {
public:
    SdBus();
    ~SdBus();
    SdBus(const SdBus&) = delete;
    SdBus& operator=(const SdBus&) = delete;

    // Null when there is no session bus.
    sd_bus* get() const { return m_bus; }
    bool HasOwner(const char* name);

    // A method call that never starts its service by D-Bus activation: the questions are
    // for a scheduler that runs already. The result of sd-bus (negative on failure, and
    // `call` then null).
    static int NewCall(sd_bus* bus, const char* service, const char* path, const char* interface,
                       const char* method, sd_bus_message** call);

private:
    sd_bus* m_bus = nullptr;
};

// An sd-bus error, freed with the object.
class SdBusError {
public:
    ~SdBusError() { sd_bus_error_free(&m_error); }
    sd_bus_error* get() { return &m_error; }
    // The error's message, or the system's text for `result`.
    std::string Text(int result) const;
    bool Is(const char* name) const { return sd_bus_error_has_name(&m_error, name) != 0; }
    // The bus says nobody owns the name the call went to.
    bool NoOwner() const;

private:
    sd_bus_error m_error = SD_BUS_ERROR_NULL;
};

} // namespace kora
