/*
 * Helpers for a fixture that runs kora-web as a child process on the test's bus. StartWeb picks a
 * free port, spawns the binary with its output in web.out, and returns once the page answers.
 * SignIn posts the token read from the config folder and keeps the session key it gets back;
 * Session, Get and Post then send that key as a Bearer header. JsonOf and Events turn answers into
 * Qt JSON objects. StartWeb uses m_bus, so the bus must be started first, and SignIn needs the
 * m_port that StartWeb sets.
 */
#include "tests/web/WebProcessFixture.h"

#include "tests/support/TempFolder.h"

#include <QJsonDocument>

namespace kora::test {

// KORA_BINARY_DIR comes from the build, so the test runs the kora-web that was built beside it.
const std::string WebProcessFixture::kWeb = std::string(KORA_BINARY_DIR) + "/kora-web";

QJsonObject WebProcessFixture::JsonOf(const HttpAnswer& answer) {
    // Qt gives a null document for text that is not JSON, and its object() is then empty, so a
    // failed answer reads as missing fields rather than throwing.
    return QJsonDocument::fromJson(QByteArray::fromStdString(answer.body)).object();
}

EventFileText WebProcessFixture::Ahead(const std::string& station, int day, double hours) {
    // The time is rounded down to the start of the current UTC day, moved on `day` days, then 20
    // hours and 900 s are added. For example, day 2 and hours 1 give 20:15 to 21:15 UTC two days
    // after today.
    const std::time_t start = (std::time(nullptr) / 86400 + day) * 86400 + 20 * 3600 + 900;
    EventFileText event;
    event.station = station;
    event.title = "Programme on " + station;
    SetGuideTimes(event, start, start + static_cast<std::time_t>(hours * 3600));
    return event;
}

void WebProcessFixture::StartWeb() {
    // A new free port for each start keeps tests, and a second instance in CommandLineAndStart,
    // from colliding.
    m_port = HttpClient::FreePort();
    m_web = m_bus->Spawn(kWeb, {"--listen", "127.0.0.1:" + std::to_string(m_port)},
                         m_bus->Folder().File("web.out"));
    // Readiness means the page answered 200 within 60, not merely that the process exists. On a
    // timeout, the server's own output is shown.
    ASSERT_TRUE(WaitFor([this] { return Client().Get("/").status == 200; }, 60))
        << TempFolder::ReadFile(m_bus->Folder().File("web.out"));
}

std::string WebProcessFixture::Token() const {
    std::string token = TempFolder::ReadFile(ConfigFile("Koravia/web-token"));
    // Only the first line is kept, so the file's trailing newline is not sent. With no newline,
    // find gives npos and the whole text is kept.
    return token.substr(0, token.find('\n'));
}

void WebProcessFixture::SignIn() {
    // The token is the sign-in's body; the answer's "session" field is the key that later requests
    // use.
    const HttpAnswer answer = Client().Post("/api/session", Token());
    ASSERT_EQ(answer.status, 200) << answer.body;
    m_key = JsonOf(answer)["session"].toString().toStdString();
    // Session keys are 64 characters; WebSessionsTest checks the same length.
    ASSERT_EQ(m_key.size(), 64u) << answer.body;
}

QJsonArray WebProcessFixture::Events() const {
    // A missing level yields an empty object and finally an empty array, so a refused request
    // counts as no events.
    return JsonOf(Get("/api/schedule"))["schedule"].toObject()["events"].toArray();
}

} // namespace kora::test
