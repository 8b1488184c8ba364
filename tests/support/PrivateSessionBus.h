#pragma once

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace kora::test {

// A D-Bus session bus of the test's own: a dbus-daemon with the project's private bus
// configuration, listening in a runtime folder of mode 700 and activating only the
// services the test adds. The test's XDG folders point into a temporary folder too.
// Everything started on it, by the test or by the bus, ends with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Adds the activation file `name`.service with this content. Takes effect at Start.
    void AddService(const std::string& name, const std::string& content);
    // Lets the bus also start the services whose files the scheduler's registration
    // writes ($XDG_DATA_HOME/dbus-1/services). Takes effect at Start.
    void UseUserServices();
    void Start();

    const std::string& Address() const { return m_address; }
    const TempFolder& Folder() const { return m_folder; }

    // Starts a program connected to this bus as its session bus; it is ended with the bus.
    // With an `outputPath` its standard output and error go to that file.
    pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& outputPath = {});
    // Ends a process started by Spawn and waits for it.
    void Stop(pid_t pid);
    // Ends the bus itself (as a session's end does); what it started goes on.
    void EndBus();
    // Sends `signal` to a process started by Spawn and waits up to `seconds` for it to
    // end; its exit status, or -1 when it did not exit normally in time (it is then killed).
    int SignalAndWait(pid_t pid, int signal, int seconds = 10);
    // Waits up to `seconds` for a process started by Spawn to end by itself; its exit
    // status, or -1 (-2 when it is still running).
    int WaitForExit(pid_t pid, int seconds);

private:
    ScopedEnvironment m_environment;
    TempFolder m_folder;
    std::string m_address;
    pid_t m_daemon = -1;
    bool m_userServices = false;
    std::vector<pid_t> m_spawned;
};

} // namespace kora::test
