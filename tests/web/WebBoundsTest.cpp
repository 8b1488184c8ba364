// How long kora-web lets anyone hold it: clients that send their requests slowly, and a
// scheduler that does not answer. Whole processes on a private session bus; the times
// are printed for the record, and the assertions are about what is answered, in what order.
#include "tests/web/WebProcessFixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <iostream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kora {
namespace {

using test::HttpAnswer;
using test::HttpClient;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether the server has closed this connection (read to its end, or reset).
bool ClosedByServer(int fd) {
    char buffer[4096];
    while (true) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return true;
        }
        if (got < 0) {
            return false;
        }
    }
}

using WebBoundsTest = test::WebProcessFixture;

TEST_F(WebBoundsTest, SlowSendersAreCutAndThePageAnswersOthers) {
    StartBus(true);
    StartScheduler();
    StartWeb();
    // More connections than kora-web serves at once, each sending a byte of its request
    // every second: never idle long enough to be cut for that, never done.
    std::vector<int> slow;
    for (int i = 0; i < 100; ++i) {
        const int fd = Client().Connect();
        ASSERT_GE(fd, 0);
        slow.push_back(fd);
    }
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
                                "\r\nX-Slow: " + std::string(4096, 'a');
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (std::size_t sent = 0; !stop && sent < request.size(); ++sent) {
            for (const int fd : slow) {
                ::send(fd, &request[sent], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            for (int i = 0; i < 10 && !stop; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the sender's pace
            }
        }
    });

    // A request of the page's, sent after them all, is answered all the same.
    const auto asked = Clock::now();
    const HttpAnswer answer = Client().Send(HttpClient::Request("GET", "/app.js", {}, "", m_port),
                                            /*timeoutSeconds=*/120);
    const double seconds = SecondsSince(asked);
    EXPECT_EQ(answer.status, 200) << "the slow senders kept the page away";
    std::cout << "the page's request behind 100 slow senders was answered after " << seconds
              << " s\n";

    // And the slow senders are cut, those that waited for a place too.
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const int fd : slow) {
                if (!ClosedByServer(fd)) {
                    return false;
                }
            }
            return true;
        },
        120))
        << "slow senders still connected";
    stop = true;
    trickle.join();
    for (const int fd : slow) {
        ::close(fd);
    }
    EXPECT_EQ(Client().Get("/").status, 200);
    EXPECT_EQ(m_bus->SignalAndWait(m_web, SIGTERM), 0);
}

TEST_F(WebBoundsTest, AStoppedSchedulerHoldsNothingUp) {
    StartBus(true);
    StartScheduler();
    StartWeb();
    SignIn();
    ASSERT_EQ(Get("/api/revision").status, 200);

    ASSERT_EQ(::kill(m_scheduler, SIGSTOP), 0);
    // The page's questions at once, as a refresh and polls ask them.
    std::vector<std::future<std::pair<HttpAnswer, Clock::time_point>>> questions;
    const auto asked = Clock::now();
    for (const char* path : {"/api/schedule", "/api/revision", "/api/journal", "/api/revision"}) {
        questions.push_back(std::async(std::launch::async, [this, path] {
            HttpAnswer answer =
                Client().Send(HttpClient::Request("GET", path, Session(), "", m_port), 120);
            return std::make_pair(std::move(answer), Clock::now());
        }));
    }
    // The page itself never waits for the scheduler.
    const HttpAnswer page = Client().Get("/");
    const auto pageServed = Clock::now();
    EXPECT_EQ(page.status, 200);
    for (auto& question : questions) {
        const auto [answer, answered] = question.get();
        EXPECT_EQ(answer.status, 504) << answer.body;
        EXPECT_NE(answer.body.find("The scheduler did not answer"), std::string::npos)
            << answer.body;
        EXPECT_LT(pageServed, answered) << "the page waited for a question to the scheduler";
        std::cout << "a question to the stopped scheduler was answered after "
                  << std::chrono::duration<double>(answered - asked).count() << " s\n";
    }

    // Going on, the scheduler is asked again and answers.
    ASSERT_EQ(::kill(m_scheduler, SIGCONT), 0);
    EXPECT_TRUE(WaitFor([this] { return Get("/api/revision").status == 200; }, 60));

    // kora-web ends at once, even while it waits for a stopped scheduler: the question is
    // told so. (The page's file, asked after the question was sent whole, is answered only
    // once the library has taken the question in: it reads connections in turn.)
    ASSERT_EQ(::kill(m_scheduler, SIGSTOP), 0);
    const int waiting =
        Client().Begin(HttpClient::Request("GET", "/api/schedule", Session(), "", m_port));
    ASSERT_GE(waiting, 0);
    EXPECT_EQ(Client().Get("/").status, 200);
    const auto ending = Clock::now();
    EXPECT_EQ(m_bus->SignalAndWait(m_web, SIGTERM, 60), 0);
    std::cout << "kora-web ended " << SecondsSince(ending)
              << " s after SIGTERM while it waited for the scheduler\n";
    const HttpAnswer told = HttpClient::Receive(waiting, 60);
    EXPECT_EQ(told.status, 503) << told.body;
    EXPECT_NE(told.body.find("kora-web is ending."), std::string::npos) << told.body;
    ::kill(m_scheduler, SIGCONT);
}

} // namespace
} // namespace kora
