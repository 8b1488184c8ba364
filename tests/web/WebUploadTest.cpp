// An event file uploaded to the page: its answer says what became of that very file,
// whatever else changes in the schedule meanwhile and however slow the recorder is.
// Whole processes: the scheduler, the recorder stand-in and kora-web on a private bus.
#include "tests/support/TempFolder.h"
#include "tests/web/WebProcessFixture.h"

#include <algorithm>

namespace kora {
namespace {

using test::HttpAnswer;
using test::TempFolder;

class WebUploadTest : public test::WebProcessFixture {
protected:
    // An event on the stand-in's channel that starts `in` seconds from now.
    static CItemArray StartingIn(std::time_t in) {
        CItemArray items;
        items.push_back(std::make_unique<CItem>());
        items[0]->m_strStation = "Station A";
        items[0]->m_strTitle = "Starting soon";
        items[0]->m_dtStart = LocalTime(std::time(nullptr) + in);
        items[0]->m_dtEnd = LocalTime(std::time(nullptr) + in + 600);
        items[0]->m_nTransportStreamId = 1101;
        items[0]->m_nServiceId = 28106;
        items[0]->m_nStatus = EventStatus::on;
        return items;
    }
};

TEST_F(WebUploadTest, ADuplicateIsNotAddedWhileAnotherEventTurnsActive) {
    StartBus(true);
    WriteSchedule(StartingIn(3));
    const std::string duplicate = Ahead("Station B", 2).Text();
    TempFolder::WriteFile(DataFile("b.tvpi"), duplicate);
    StartScheduler({"--headless", DataFile("b.tvpi")});
    StartWeb();
    SignIn();
    ASSERT_TRUE(WaitFor([this] { return States().size() == 2; })) << EventsJson();

    // The same file again and again, across the moment the other event turns active.
    const auto active = [this] {
        const std::vector<int> states = States();
        return std::count(states.begin(), states.end(), 3) == 1;
    };
    int asked = 0;
    int afterActive = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (afterActive < 5 && std::chrono::steady_clock::now() < until) {
        const bool wasActive = active();
        const HttpAnswer answer = Post("/api/events", duplicate);
        ++asked;
        afterActive += wasActive ? 1 : 0;
        ASSERT_EQ(answer.status, 200) << answer.body;
        ASSERT_NE(answer.body.find("\"added\":false"), std::string::npos)
            << "upload " << asked << ": " << answer.body;
        EXPECT_NE(answer.body.find("\"outcome\":\"alreadyScheduled\""), std::string::npos)
            << answer.body;
    }
    EXPECT_EQ(afterActive, 5) << "the other event never turned active";
    EXPECT_EQ(Events().size(), 2);
}

TEST_F(WebUploadTest, ASlowRecorderStillGetsItsFilesAdded) {
    // The stand-in takes 3 s for every answer: the scheduler waits for it while the event
    // starts recording.
    StartBus(true, {"--delay", "3000"});
    WriteSchedule(StartingIn(2));
    StartScheduler();
    StartWeb();
    SignIn();
    ASSERT_TRUE(WaitFor([this] { return !Calls("activated.log").empty(); }, 60))
        << "the recording never started: " << Output();

    // While the scheduler waits for the recorder, new files are answered as added.
    for (const int day : {2, 3, 4}) {
        const HttpAnswer answer =
            Post("/api/events", Ahead("Station " + std::to_string(day), day).Text());
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_NE(answer.body.find("\"added\":true"), std::string::npos) << answer.body;
    }
    // And once it has finished with the recorder, all of them are in the schedule.
    EXPECT_TRUE(WaitFor([this] { return Events().size() == 4; }, 60)) << EventsJson();
}

} // namespace
} // namespace kora
