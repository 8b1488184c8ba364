// Why an event that was never recorded was missed: the journal and the notice say what
// happened, so a busy recorder or a held-up scheduler is not taken for a sleeping machine.
#include "tests/ui/WindowsFixture.h"

#include <ctime>

namespace kora {
namespace {

using test::WindowsFixture;
using Reason = ScheduleEngine::MissedReason;

class MissedReasonsTest : public WindowsFixture {
protected:
    void Watch() {
        QObject::connect(engine.get(), &ScheduleEngine::eventsMissed,
                         [this](const std::vector<ScheduleEngine::MissedEvent>& events) {
                             for (const auto& event : events) {
                                 missed.emplace_back(event.event.m_strTitle, event.reason);
                             }
                         });
    }

    std::vector<std::pair<std::string, Reason>> missed;
    const std::time_t t0 = 1'900'000'000;
};

TEST_F(MissedReasonsTest, AGapInTheTicksIsSleepWhenTheAwakeClockStoodStill) {
    const struct {
        const char* name;
        std::int64_t awakeDuringGap; // milliseconds the awake clock moved in the gap
        Reason reason;
    } cases[] = {
        {"the machine slept", 2000, Reason::asleep},
        {"the scheduler was held up", 600'000, Reason::heldUp},
    };
    for (const auto& c : cases) {
        Schedule({{"S", "During the gap", t0 + 100, t0 + 200, EventStatus::on}});
        Start();
        Watch();
        clock.awake = -1;
        TickAt(t0);
        clock.awake = t0 * 1000 + c.awakeDuringGap;
        TickAt(t0 + 600);
        ASSERT_EQ(missed.size(), 1u) << c.name;
        EXPECT_EQ(missed[0].second, c.reason) << c.name;
        missed.clear();
        Stop();
    }
}

TEST_F(MissedReasonsTest, AnEventThatEndsWhileTheRecorderIsStillBusyIsMissedForThat) {
    Schedule({{"S1", "Recording", t0 - 10, t0 + 3600, EventStatus::on},
              {"S2", "Short", t0 + 5, t0 + 8, EventStatus::on}});
    Start();
    Watch();
    TickAt(t0); // the first turns active: its post takes the recorder's 2 s pause
    ASSERT_TRUE(engine->IsRecorderBusy());
    TickAt(t0 + 6); // the clock goes on while the recorder is busy
    EXPECT_EQ(Doc().Items()[1]->m_nStatus, EventStatus::active);
    TickAt(t0 + 9);
    EXPECT_EQ(Doc().Items()[1]->m_nStatus, EventStatus::off);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0].first, "Short");
    EXPECT_EQ(missed[0].second, Reason::recorderBusy);
    WaitForRecorder();
    // The recording that was posted and then stopped is no loss.
    TickAt(t0 + 3601);
    EXPECT_EQ(missed.size(), 1u);
}

} // namespace
} // namespace kora
