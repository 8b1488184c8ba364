// kora-web as a whole process against a running scheduler on a private session bus: the
// API as the page uses it, and what hostile clients send it.
#include "store/RecordingJournal.h"
#include "tests/support/TempFolder.h"
#include "tests/web/WebProcessFixture.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>

namespace kora {
namespace {

using test::EventFileText;
using test::HttpAnswer;
using test::HttpClient;
using test::TempFolder;

// The resident memory of a process, in KiB.
long ResidentKiB(pid_t pid) {
    // /proc/PID/status has a "VmRSS:" line giving the resident size in kB.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind from position 0 is a prefix test.
        if (line.rfind("VmRSS:", 0) == 0) {
            // stol skips the spaces after the label and stops at " kB".
            return std::stol(line.substr(6));
        }
    }
    // -1 when no such line is read, for instance if the process is gone.
    return -1;
}

using WebProcessTest = test::WebProcessFixture;

// A journal with one missed recording and one event file are in place before the scheduler starts.
// kora-web is then asked, as its page asks, for sign-in, schedule, journal, uploads and cancels,
// and finally with no scheduler.
TEST_F(WebProcessTest, TheApiAsThePageUsesIt) {
    RecordingJournal::Entry missed;
    missed.time = 1079381700;
    missed.outcome = "missed";
    missed.station = "Station 9";
    missed.title = "Programme";
    missed.start = "2004-03-15 22:15:00";
    missed.end = "2004-03-15 23:00:00";
    missed.reason = "the scheduler was not running";
    StartBus(true);
    // The journal file is written before either process starts, so the journal answer at the end
    // of this section must be this one entry, verbatim.
    TempFolder::WriteFile(DataFile(RecordingJournal::kFileName),
                          RecordingJournal::Json(missed) + "\n");
    TempFolder::WriteFile(DataFile("first.tvpi"), Ahead("Station 1", 2).Text());
    StartScheduler({"--headless", DataFile("first.tvpi")});
    // The checks below need the scheduler to have loaded exactly the one event.
    ASSERT_TRUE(WaitFor([this] { return States() == std::vector<int>{1}; })) << EventsJson();
    StartWeb();

    // Signing in: the page itself is anyone's, the schedule is not.
    HttpAnswer answer = Client().Get("/");
    EXPECT_EQ(answer.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(answer.body.find("<script src=\"/app.js\""), std::string::npos);
    // Prefix test: the policy must begin with this directive.
    EXPECT_EQ(answer.Header("content-security-policy").rfind("default-src 'self';", 0), 0u);
    EXPECT_EQ(answer.Header("x-frame-options"), "DENY");
    EXPECT_EQ(answer.Header("access-control-allow-origin"), "") << "no cross-origin header";
    EXPECT_EQ(Client().Get("/app.js").Header("content-type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(Client().Get("/api/schedule").status, 401);
    EXPECT_EQ(Client().Get("/api/session").status, 401);
    // A wrong token is refused with 403, not 401.
    EXPECT_EQ(Client().Post("/api/session", "0123").status, 403);
    // The right token is refused too when the Origin is empty.
    EXPECT_EQ(Client().Post("/api/session", Token(), {{"Origin", ""}}).status, 403)
        << "a sign-in without the page's Origin";
    // A trailing newline after the token is accepted, as when it is pasted from a file.
    answer = Client().Post("/api/session", Token() + "\n");
    ASSERT_EQ(answer.status, 200);
    m_key = JsonOf(answer)["session"].toString().toStdString();
    ASSERT_EQ(m_key.size(), 64u) << answer.body;
    // No cookie carries it: a browser would send that to every port of this host. The one
    // set is the removal of an earlier version's.
    EXPECT_NE(answer.Header("set-cookie").find("kora-web-session=; Max-Age=0"), std::string::npos)
        << answer.Header("set-cookie");
    // 204 tells the page its key is still known.
    EXPECT_EQ(Get("/api/session").status, 204);
    // The same key sent as a cookie is not accepted.
    EXPECT_EQ(Client().Get("/api/session", {{"Cookie", "kora-web-session=" + m_key}}).status, 401)
        << "the key is taken from its header only";

    // The schedule as the list shows it, the next wake-up, the journal.
    answer = Get("/api/schedule");
    ASSERT_EQ(answer.status, 200) << answer.body;
    QJsonObject schedule = JsonOf(answer);
    EXPECT_EQ(schedule["schedule"].toObject()["events"].toArray().size(), 1);
    // nextWakeup is polled because it turns positive only later than the schedule itself.
    EXPECT_TRUE(WaitFor([this] {
        return JsonOf(Get("/api/schedule"))["nextWakeup"].toDouble() > 0;
    })) << "the wake-up, once the scheduler's clock has looked";
    EXPECT_EQ(schedule["conflicts"].toObject()["conflicts"].toArray().size(), 0);
    // Kept to show that the uploads below raise the revision.
    const double revision = schedule["revision"].toDouble();
    EXPECT_EQ(JsonOf(Get("/api/revision"))["revision"].toDouble(), revision);
    EXPECT_EQ(Get("/api/journal").body, "{\"outcomes\":[" + RecordingJournal::Json(missed) + "]}");

    // Event files: added, a duplicate, refused with the reader's own words (its report
    // apart) or with the scheduler's reason.
    EventFileText backwards = Ahead("Station 4", 4);
    // Swapping the two times gives an event that ends before it starts.
    std::swap(backwards.startTime, backwards.endTime);
    const std::time_t yesterday = std::time(nullptr) - 86400;
    EventFileText over = Ahead("Station 5", 0);
    // The guide times are moved to a one-hour slot starting a day ago, so the event is already
    // over.
    SetGuideTimes(over, yesterday, yesterday + 3600);
    // Each upload gives a status and a fragment its body must contain. The duplicate gets 200 with
    // added false. The half-hour Station 3 event starts at the same time as the Station 2 one, so
    // it is added but conflicts.
    const struct {
        const char* what;
        std::string body;
        int status;
        const char* says;
    } uploads[] = {
        {"a new event", Ahead("Station 2", 3).Text(), 200, "\"added\":true"},
        {"the same again", Ahead("Station 2", 3).Text(), 200, "\"added\":false"},
        {"an overlapping one", Ahead("Station 3", 3, 0.5).Text(), 200, "\"added\":true"},
        {"not XML", "<tvpi><event>", 422, "\"error\":\"The file: not well-formed XML"},
        {"no station",
         [] {
             EventFileText event;
             event.omit = "station";
             return event.Text();
         }(),
         422, "has no <station> element\",\"report\":\"Error\\n"},
        {"an empty body", "", 422, "The file"},
        {"bytes that are not UTF-8", "\xff\xfe<\x80>", 422, "The file"},
        {"an end before its start", backwards.Text(), 422, "\"error\":\""},
        {"an event that is over", over.Text(), 422, "\"error\":\""},
    };
    for (const auto& upload : uploads) {
        answer = Post("/api/events", upload.body);
        EXPECT_EQ(answer.status, upload.status) << upload.what << ": " << answer.body;
        EXPECT_NE(answer.body.find(upload.says), std::string::npos)
            << upload.what << ": " << answer.body;
    }
    // Three events: the first file's, Station 2's and Station 3's. The duplicate and the refused
    // uploads added none.
    EXPECT_EQ(Events().size(), 3);
    schedule = JsonOf(Get("/api/schedule"));
    const QJsonArray conflicts = schedule["conflicts"].toObject()["conflicts"].toArray();
    ASSERT_EQ(conflicts.size(), 1);
    // The single conflict pairs Station 2 with the overlapping Station 3 event.
    EXPECT_EQ(conflicts[0].toObject()["first"].toObject()["station"].toString(), "Station 2");
    EXPECT_GT(schedule["revision"].toDouble(), revision);

    // Cancel by the listing's own values.
    const QJsonObject second = Events()[1].toObject();
    // The cancel body reuses the station and start.dt exactly as the listing gave them.
    const QByteArray cancel =
        QJsonDocument(QJsonObject{{"station", second["station"]},
                                  {"start", second["start"].toObject()["dt"]}})
            .toJson(QJsonDocument::Compact);
    EXPECT_EQ(Post("/api/cancel", cancel.toStdString()).body, "{\"removed\":true}");
    // A second cancel of the same event answers removed false.
    EXPECT_EQ(Post("/api/cancel", cancel.toStdString()).body, "{\"removed\":false}");
    EXPECT_EQ(Events().size(), 2);
    // An empty body, an empty object, an array, a missing start, wrong types and a station that is
    // not UTF-8 are all answered 400.
    for (const char* bad : {"", "{}", "[]", "{\"station\":\"Station 1\"}",
                            "{\"station\":1,\"start\":2}", "{\"station\":\"\xff\",\"start\":1}"}) {
        EXPECT_EQ(Post("/api/cancel", bad).status, 400) << bad;
    }

    // Without a scheduler the page says so; the program keeps running.
    EXPECT_EQ(StopScheduler(), 0);
    answer = Get("/api/schedule");
    // 503 with a message, and the SIGTERM exit of 0 below shows kora-web was still running.
    EXPECT_EQ(answer.status, 503);
    EXPECT_NE(answer.body.find("The scheduler is not running."), std::string::npos) << answer.body;
    EXPECT_EQ(m_bus->SignalAndWait(m_web, SIGTERM), 0);
}

// Hostile requests, oversized and endless bodies, and a crowd of half-sent requests. The event
// stays, the page comes back, and memory growth stays under a bound.
TEST_F(WebProcessTest, HostileRequestsAreRefusedAndCostItNothing) {
    StartBus(true);
    TempFolder::WriteFile(DataFile("first.tvpi"), Ahead("Station 1", 2).Text());
    StartScheduler({"--headless", DataFile("first.tvpi")});
    StartWeb();
    SignIn();
    // Baseline taken right after sign-in, before any hostile request.
    const long idle = ResidentKiB(m_web);
    const std::string port = std::to_string(m_port);
    // A real cancel of the one event, so any Origin case that got through would show as a missing
    // event at the check after the loop.
    const std::string cancel =
        "{\"station\":\"Station 1\",\"start\":" +
        std::to_string(Events()[0].toObject()["start"].toObject()["dt"].toDouble()) + "}";

    // Each request gives only the status expected. The sign-in token is not a session key, a
    // missing Host gives 400 while a foreign one gives 421, and paths leading out of the page's
    // files give 404.
    const struct {
        const char* what;
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;
        std::string body;
        int status;
    } requests[] = {
        {"no token", "GET", "/api/schedule", {}, "", 401},
        {"a made-up session",
         "GET",
         "/api/schedule",
         {{"Authorization", "Bearer " + std::string(64, 'a')}},
         "",
         401},
        {"the token as the key",
         "GET",
         "/api/schedule",
         {{"Authorization", "Bearer " + Token()}},
         "",
         401},
        {"the key as a cookie",
         "GET",
         "/api/schedule",
         {{"Cookie", "kora-web-session=" + m_key}},
         "",
         401},
        {"a foreign Host", "GET", "/", {{"Host", "evil.example:" + port}}, "", 421},
        {"a rebinding name",
         "GET",
         "/api/schedule",
         {{"Host", "localhost.evil.example:" + port}, {"Authorization", "Bearer " + m_key}},
         "",
         421},
        {"another port", "GET", "/", {{"Host", "127.0.0.1:1"}}, "", 421},
        {"no Host", "GET", "/", {{"Host", ""}}, "", 400},
        {"localhost", "GET", "/", {{"Host", "localhost:" + port}}, "", 200},
        {"a wrong Origin",
         "POST",
         "/api/cancel",
         {{"Authorization", "Bearer " + m_key}, {"Origin", "http://evil.example"}},
         cancel,
         403},
        {"Origin null",
         "POST",
         "/api/cancel",
         {{"Authorization", "Bearer " + m_key}, {"Origin", "null"}},
         cancel,
         403},
        {"no Origin", "POST", "/api/cancel", {{"Authorization", "Bearer " + m_key}}, cancel, 403},
        {"another port's Origin",
         "POST",
         "/api/cancel",
         {{"Authorization", "Bearer " + m_key}, {"Origin", "http://127.0.0.1:1"}},
         cancel,
         403},
        {"..", "GET", "/../../etc/passwd", {}, "", 404},
        {"escaped ..", "GET", "/%2e%2e/%2e%2e/etc/passwd", {}, "", 404},
        {"a file past the page", "GET", "/app.js/../../../etc/passwd", {}, "", 404},
        {"the program's own files", "GET", "/index.html/../main.cpp", {}, "", 404},
        {"not UTF-8 in the path", "GET", "/\xff\xfe", {}, "", 404},
        {"not UTF-8 in the key",
         "GET",
         "/api/schedule",
         {{"Authorization", "Bearer \xff\xfe"}},
         "",
         401},
        {"a method nobody uses",
         "DELETE",
         "/api/cancel",
         {{"Authorization", "Bearer " + m_key}},
         "",
         405},
        {"a body on a sign-in beyond its limit",
         "POST",
         "/api/session",
         {{"Origin", "http://127.0.0.1:" + port}},
         std::string(5000, 'a'),
         413},
        {"a length beyond any limit",
         "POST",
         "/api/events",
         {{"Authorization", "Bearer " + m_key},
          {"Origin", "http://127.0.0.1:" + port},
          {"Content-Length", "99999999999999999999"}},
         "",
         413},
    };
    for (const auto& request : requests) {
        const HttpAnswer answer = Client().Send(HttpClient::Request(
            request.method, request.path, request.headers, request.body, m_port));
        EXPECT_EQ(answer.status, request.status) << request.what << ": " << answer.body;
    }
    EXPECT_EQ(Events().size(), 1) << "nothing was cancelled";

    // 200 MB announced: refused before a byte of it is read.
    const auto before = std::chrono::steady_clock::now();
    // 200 MiB is announced but only 64 KiB is sent; the 413 shows the length alone decided.
    HttpAnswer answer =
        Client().Send(HttpClient::Request("POST", "/api/events",
                                          {{"Authorization", "Bearer " + m_key},
                                           {"Origin", "http://127.0.0.1:" + port},
                                           {"Content-Length", std::to_string(200 * 1024 * 1024)}},
                                          std::string(64 * 1024, '<'), m_port));
    EXPECT_EQ(answer.status, 413) << answer.body;
    EXPECT_NE(answer.body.find("larger than kora-web takes"), std::string::npos) << answer.body;
    // 200 MB sent without a length: cut off at the limit.
    const int stream = Client().Connect();
    ASSERT_GE(stream, 0);
    const std::string head = HttpClient::Request("POST", "/api/events",
                                                 {{"Authorization", "Bearer " + m_key},
                                                  {"Origin", "http://127.0.0.1:" + port},
                                                  {"Transfer-Encoding", "chunked"}},
                                                 "", m_port);
    // Keeps the head up to the Content-Length header that Request wrote; the extra CRLF ends the
    // headers, leaving a chunked body with no length.
    std::string request = head.substr(0, head.find("Content-Length")) + "\r\n";
    // "10000" is hex for 0x10000, so each chunk carries 65536 bytes plus 9 bytes of framing.
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    std::size_t sent = ::send(stream, request.data(), request.size(), MSG_NOSIGNAL);
    // Sending stops once send fails, which happens when the server has closed the connection.
    while (sent < 200u * 1024 * 1024 &&
           ::send(stream, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
        sent += chunk.size();
    }
    ::close(stream);
    // Cut off below 16 MiB, far short of the 200 MiB offered.
    EXPECT_LT(sent, 16u * 1024 * 1024) << "the connection was cut off long before 200 MB";
    // Both oversized bodies together must be dealt with inside 10 s.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));

    // Many slow connections, more than it serves at once: they wait in the system's queue
    // and are cut off after their idle time, and the page is served again.
    std::vector<int> slow;
    // 120 connections, each with 18 bytes of a head that is never finished; connections the system
    // refuses are skipped.
    for (int i = 0; i < 120; ++i) {
        const int fd = Client().Connect();
        if (fd >= 0) {
            ::send(fd, "GET / HTTP/1.1\r\nHo", 18, MSG_NOSIGNAL);
            slow.push_back(fd);
        }
    }
    // The page must answer again within 40, once the half-sent connections are dropped.
    EXPECT_TRUE(WaitFor([this] { return Client().Get("/").status == 200; }, 40))
        << "the slow connections were never cut off";
    for (const int fd : slow) {
        ::close(fd);
    }
    const long after = ResidentKiB(m_web);
    std::cout << "kora-web resident memory: " << idle << " KiB idle, " << after
              << " KiB after the hostile requests\n";
#ifndef KORA_SANITIZED_BUILD
    // (AddressSanitizer keeps freed memory in quarantine on purpose; there, LeakSanitizer
    // checks at kora-web's exit instead.)
    EXPECT_LT(after - idle, 8 * 1024) << "KiB";
#endif
    // Still the one event: nothing in this test removed it.
    EXPECT_EQ(Events().size(), 1);
    EXPECT_EQ(m_bus->SignalAndWait(m_web, SIGTERM), 0);
    EXPECT_EQ(StopScheduler(), 0) << "the scheduler never noticed";
}

// The token, help and bad command lines run as separate processes with their config under the
// test's folder. Bad arguments or settings exit 2, failures to listen or to use the token exit 1.
TEST_F(WebProcessTest, CommandLineAndStart) {
    StartBus();
    const std::map<std::string, std::string> environment{
        {"XDG_CONFIG_HOME", ConfigFile("")}, {"DBUS_SESSION_BUS_ADDRESS", m_bus->Address()}};
    const test::ProcessResult token = test::RunProcess(kWeb, {"--token"}, environment);
    ASSERT_EQ(token.exitCode, 0) << token.err;
    // --token prints the stored token and a newline: 64 characters plus one.
    EXPECT_EQ(token.out, Token() + "\n");
    EXPECT_EQ(token.out.size(), 65u);
    EXPECT_EQ(test::RunProcess(kWeb, {"--help"}, environment).exitCode, 0);

    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"--listen", "localhost:8790"}, 2, "is not an IPv4 address"},
        {{"--port"}, 2, "is not an option"},
        {{"--listen", "192.0.2.1:8790"}, 1, "cannot listen on 192.0.2.1:8790"},
    };
    for (const auto& c : cases) {
        const test::ProcessResult result = test::RunProcess(kWeb, c.arguments, environment);
        EXPECT_EQ(result.exitCode, c.status) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // A setting it cannot use is said with where it stands.
    TempFolder::WriteFile(ConfigFile("Koravia/KoraWeb.conf"), "[Web]\nListen=localhost:8790\n");
    test::ProcessResult setting = test::RunProcess(kWeb, {}, environment);
    EXPECT_EQ(setting.exitCode, 2);
    EXPECT_NE(setting.err.find("is not an IPv4 address"), std::string::npos) << setting.err;
    EXPECT_NE(setting.err.find("/Koravia/KoraWeb.conf)"), std::string::npos) << setting.err;
    std::filesystem::remove(ConfigFile("Koravia/KoraWeb.conf"));

    // A port in use is said, not taken over.
    StartWeb();
    // A second instance on the running one's port exits 1 with the system's error.
    test::ProcessResult taken =
        test::RunProcess(kWeb, {"--listen", "127.0.0.1:" + std::to_string(m_port)}, environment);
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_NE(taken.err.find("Address already in use"), std::string::npos) << taken.err;
    EXPECT_EQ(m_bus->SignalAndWait(m_web, SIGTERM), 0);

    // A token that others can read is not used.
    ::chmod(ConfigFile("Koravia/web-token").c_str(), 0644);
    taken = test::RunProcess(kWeb, {"--token"}, environment);
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_NE(taken.err.find("can be read by others"), std::string::npos) << taken.err;
    EXPECT_EQ(taken.out, "");

    // Nor is a named pipe in its place, which no one writes to: refused at once, not waited on.
    std::filesystem::remove(ConfigFile("Koravia/web-token"));
    ASSERT_EQ(::mkfifo(ConfigFile("Koravia/web-token").c_str(), 0600), 0);
    // Both --token and a plain start must refuse the pipe at once instead of waiting on it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--token"}, std::vector<std::string>{}}) {
        taken = test::RunProcess(kWeb, arguments, environment);
        EXPECT_EQ(taken.exitCode, 1) << ::testing::PrintToString(arguments);
        EXPECT_NE(taken.err.find("is not a regular file (a named pipe)"), std::string::npos)
            << taken.err;
    }
}

} // namespace
} // namespace kora
