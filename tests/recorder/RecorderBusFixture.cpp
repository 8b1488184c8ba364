#include "tests/recorder/RecorderBusFixture.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <utility>

namespace kora::test {
namespace {

constexpr const char* kConnectionName = "kora-test";

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

const std::string RecorderBusFixture::kStandIn =
    std::string(KORA_BINARY_DIR) + "/kora-recorder-sim";

RecorderBusFixture::~RecorderBusFixture() {
    m_recorderBus.reset();
    if (m_connection) {
        m_connection.reset();
        QDBusConnection::disconnectFromBus(kConnectionName);
    }
    m_bus.reset();
}

void RecorderBusFixture::StartBus(bool activatable, const std::vector<std::string>& options) {
    m_bus = std::make_unique<PrivateSessionBus>();
    if (activatable && !m_activatedRecorder.empty()) {
        m_bus->AddService("Koravia.Application",
                          "[D-BUS Service]\nName=Koravia.Application\nExec=" + m_activatedRecorder +
                              "\n");
    } else if (activatable) {
        // The activation file's template, pointed at this build's stand-in.
        std::string arguments = " --log " + LogPath("activated.log");
        for (const std::string& option : options) {
            arguments += " " + option;
        }
        std::string text = TempFolder::ReadFile(std::string(KORA_SOURCE_DIR) +
                                                "/tools/dbus/Koravia.Application.service.in");
        for (const auto& [placeholder, value] :
             {std::pair<std::string, std::string>{"@KORA_RECORDER@", kStandIn},
              {"@KORA_RECORDER_ARGS@", arguments}}) {
            text.replace(text.find(placeholder), placeholder.size(), value);
        }
        m_bus->AddService("Koravia.Application", text);
    }
    if (m_userServices) {
        m_bus->UseUserServices();
    }
    m_bus->Start();
    m_connection =
        QDBusConnection::connectToBus(QString::fromStdString(m_bus->Address()), kConnectionName);
    ASSERT_TRUE(m_connection->isConnected());
}

DBusRecorderBus& RecorderBusFixture::Bus(int timeoutMs) {
    m_recorderBus = std::make_unique<DBusRecorderBus>(*m_connection, timeoutMs);
    return *m_recorderBus;
}

pid_t RecorderBusFixture::StartRecorder(const std::vector<std::string>& options,
                                        const std::string& logName) {
    DBusRecorderBus probe(*m_connection);
    const std::string before = probe.RecorderOwner();
    std::vector<std::string> arguments{"--log", LogPath(logName)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const pid_t pid = m_bus->Spawn(kStandIn, arguments);
    EXPECT_TRUE(WaitFor([&] {
        const std::string owner = probe.RecorderOwner();
        return !owner.empty() && owner != before;
    })) << "the stand-in did not come up";
    return pid;
}

void RecorderBusFixture::StopRecorder(pid_t pid) {
    m_bus->Stop(pid);
    WaitUntilNoRecorder();
}

void RecorderBusFixture::WaitUntilNoRecorder() {
    DBusRecorderBus probe(*m_connection);
    EXPECT_TRUE(WaitFor([&] { return probe.RecorderOwner().empty(); }));
}

std::string RecorderBusFixture::LogPath(const std::string& logName) const {
    return m_bus->Folder().path() + "/" + logName;
}

std::vector<LoggedCall> RecorderBusFixture::Logged(const std::string& logName) const {
    std::vector<LoggedCall> calls;
    std::ifstream in(LogPath(logName));
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        calls.push_back({std::stoll(line.substr(0, space)), line.substr(space + 1)});
    }
    return calls;
}

std::vector<std::string> RecorderBusFixture::Calls(const std::string& logName) const {
    std::vector<std::string> calls;
    for (const LoggedCall& logged : Logged(logName)) {
        calls.push_back(logged.call);
    }
    return calls;
}

CItem RecorderBusFixture::Event(EventStatus status, std::int32_t tsid, std::int32_t sid) {
    CItem item;
    item.m_strStation = "Station 1";
    item.m_nTransportStreamId = tsid;
    item.m_nServiceId = sid;
    item.m_nStatus = status;
    return item;
}

} // namespace kora::test
