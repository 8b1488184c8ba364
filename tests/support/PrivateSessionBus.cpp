/*
 * Runs a private dbus-daemon for tests in a temporary folder, with the XDG variables pointed at
 * its runtime, data and config subfolders, and starts programs under it. Construction sets up the
 * folders and variables; UseUserServices must come before Start, which writes the bus
 * configuration from a template, launches the daemon and puts its address in
 * DBUS_SESSION_BUS_ADDRESS. Spawn records each child it starts, and WaitForExit, SignalAndWait and
 * Stop drop a child from that list once it is gone. The destructor ends every child still listed,
 * then the services the bus launched, then the daemon.
 */
#include "tests/support/PrivateSessionBus.h"

#include "tests/support/ProcessRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to the spawn calls so children get this process's environment as it stands when they
// start, bus address included.
extern char** environ;

namespace kora::test {
namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains from is never
    // scanned again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The process ids of everything connected to the bus at `address` but this process:
// services the bus started have left its process tree, so the bus itself is asked.
std::vector<pid_t> ConnectedProcesses(const std::string& address) {
    const std::string busArgument = "--bus=" + address;
    // Runs dbus-send against the bus daemon itself and returns what it printed.
    const auto ask = [&busArgument](std::vector<std::string> call) {
        std::vector<std::string> arguments{busArgument, "--print-reply",
                                           "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus"};
        arguments.insert(arguments.end(), call.begin(), call.end());
        return RunProcess("/usr/bin/dbus-send", arguments).out;
    };
    std::vector<pid_t> pids;
    std::istringstream names(ask({"org.freedesktop.DBus.ListNames"}));
    std::string word;
    while (names >> word) {
        // Only unique connection names, printed in quotes with a leading colon; substr strips the
        // quotes, so a quoted :1.42 becomes :1.42.
        if (word.size() > 3 && word[0] == '"' && word[1] == ':') {
            const std::string name = word.substr(1, word.size() - 2);
            std::istringstream reply(
                ask({"org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name}));
            std::string token;
            while (reply >> token) {
                // The process id is the token that follows "uint32" in the reply.
                if (token == "uint32" && reply >> token) {
                    const pid_t pid = static_cast<pid_t>(std::atol(token.c_str()));
                    // This test process is skipped so it never signals itself.
                    if (pid > 0 && pid != getpid()) {
                        pids.push_back(pid);
                    }
                }
            }
        }
    }
    return pids;
}

void EndProcess(pid_t pid, bool child) {
    // A failed SIGTERM means the process is already gone or cannot be signalled, so there is
    // nothing to wait for.
    if (kill(pid, SIGTERM) != 0) {
        return;
    }
    // Waits up to 200 rounds of 10 ms, about two seconds, before SIGKILL; a child is reaped with
    // waitpid, and any other process counts as gone once kill(pid, 0) fails.
    for (int i = 0; i < 200; ++i) {
        if (child ? waitpid(pid, nullptr, WNOHANG) == pid : kill(pid, 0) != 0) {
            return;
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    if (child) {
        waitpid(pid, nullptr, 0);
    }
}

// The pointers point into the strings' buffers, so texts must outlive them and stay unchanged; the
// closing nullptr ends the argv list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

// m_folder exists before this body runs, so the subfolders can be made inside it.
PrivateSessionBus::PrivateSessionBus() {
    for (const char* folder : {"/runtime", "/services", "/data", "/config"}) {
        mkdir((m_folder.path() + folder).c_str(), 0700);
    }
    m_environment.Set("XDG_RUNTIME_DIR", m_folder.path() + "/runtime");
    m_environment.Set("XDG_DATA_HOME", m_folder.path() + "/data");
    m_environment.Set("XDG_CONFIG_HOME", m_folder.path() + "/config");
}

PrivateSessionBus::~PrivateSessionBus() {
    // Children go first; the services are found by asking the bus, so the daemon must still be
    // running while that happens.
    for (const pid_t pid : m_spawned) {
        EndProcess(pid, true);
    }
    if (m_daemon > 0) {
        // Services the bus started outlive it: end them by their process ids first.
        for (const pid_t pid : ConnectedProcesses(m_address)) {
            EndProcess(pid, false);
        }
        EndProcess(m_daemon, true);
    }
}

// Ends the daemon early; the destructor then no longer looks for services, since m_daemon is -1.
void PrivateSessionBus::EndBus() {
    if (m_daemon > 0) {
        EndProcess(m_daemon, true);
        m_daemon = -1;
    }
}

void PrivateSessionBus::UseUserServices() {
    // Start reads this flag, so it must be called before Start; the folder sits under the
    // XDG_DATA_HOME set in the constructor.
    m_userServices = true;
    mkdir((m_folder.path() + "/data/dbus-1").c_str(), 0700);
    mkdir((m_folder.path() + "/data/dbus-1/services").c_str(), 0700);
}

void PrivateSessionBus::AddService(const std::string& name, const std::string& content) {
    TempFolder::WriteFile(m_folder.path() + "/services/" + name + ".service", content);
}

void PrivateSessionBus::Start() {
    const std::string configTemplate = TempFolder::ReadFile(
        std::string(KORA_SOURCE_DIR) + "/tools/dbus/private-session-bus.conf.in");
    // The placeholders are filled with this bus's folders; the extra directory entry stays empty
    // unless UseUserServices was called.
    std::string config = ReplaceAll(configTemplate, "@RUNTIME_DIR@", m_folder.path() + "/runtime");
    config = ReplaceAll(config, "@SERVICE_DIR@", m_folder.path() + "/services");
    config = ReplaceAll(config, "@EXTRA_SERVICE_DIRS@",
                        m_userServices ? "<servicedir>" + m_folder.path() +
                                             "/data/dbus-1/services</servicedir>"
                                       : "");
    const std::string configPath = m_folder.path() + "/bus.conf";
    TempFolder::WriteFile(configPath, config);

    int out[2];
    // Both pipe ends are close-on-exec; only the copy made onto descriptor 3 in the child
    // survives, which is where --print-address=3 writes.
    if (pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The daemon, and the services it starts, write to a log of their own rather than to
    // the test's output, which a service left behind would otherwise hold open.
    const std::string logPath = m_folder.path() + "/bus.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened on the log first and 2 then duplicated from it, so both go to the
    // log.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_adddup2(&actions, out[1], 3);
    std::vector<std::string> args{"dbus-daemon", "--config-file=" + configPath, "--nofork",
                                  "--print-address=3"};
    auto argv = Pointers(args);
    const int spawned =
        posix_spawnp(&m_daemon, "dbus-daemon", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so read sees end of file if the daemon exits without
    // printing.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        m_daemon = -1;
        throw std::runtime_error("cannot start dbus-daemon");
    }
    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    // Reads until a newline arrives, the pipe ends, or 10 seconds pass without data.
    while (line.find('\n') == std::string::npos && poll(&fd, 1, 10000) > 0) {
        char buffer[512];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    if (line.find('\n') == std::string::npos) {
        throw std::runtime_error("dbus-daemon gave no address");
    }
    // The address is the text before the first newline.
    m_address = line.substr(0, line.find('\n'));
    m_environment.Set("DBUS_SESSION_BUS_ADDRESS", m_address);
}

pid_t PrivateSessionBus::Spawn(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& outputPath) {
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    auto argv = Pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    // posix_spawn does no PATH search, so program must be a path; with no outputPath the child
    // shares this process's output.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    // Recorded so the destructor ends it if nothing else has.
    m_spawned.push_back(pid);
    return pid;
}

int PrivateSessionBus::WaitForExit(pid_t pid, int seconds) {
    // Polls every 10 ms, hence seconds * 100 rounds; returns the exit code, -1 if the child did
    // not exit normally, or -2 on timeout, when the child stays listed.
    for (int i = 0; i < seconds * 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            m_spawned.erase(std::remove(m_spawned.begin(), m_spawned.end(), pid), m_spawned.end());
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(10000);
    }
    return -2;
}

int PrivateSessionBus::SignalAndWait(pid_t pid, int signal, int seconds) {
    kill(pid, signal);
    const int status = WaitForExit(pid, seconds);
    // On timeout the child is ended and -1 returned, the same value as a death by signal.
    if (status == -2) {
        Stop(pid);
        return -1;
    }
    return status;
}

void PrivateSessionBus::Stop(pid_t pid) {
    // Ends the child and forgets it, so the destructor does not try again.
    EndProcess(pid, true);
    m_spawned.erase(std::remove(m_spawned.begin(), m_spawned.end(), pid), m_spawned.end());
}

} // namespace kora::test
