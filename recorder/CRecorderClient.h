#pragma once

#include "core/CItem.h"
#include "core/ISleeper.h"
#include "core/TranslatableText.h"
#include "recorder/RecorderConnection.h"

#include <chrono>
#include <memory>

namespace kora {

// Drives the recorder: finds the running one or starts it, posts an event (tune, the
// dispid 14 call, a pause, record) and stops a recording. UpdateRecorder is the rule a
// refresh applies to each event in document order.
//
// A failing call raises RecorderError, which this class does not catch: the operation
// ends at that call and the recording flag keeps the value it had then.
//
// It keeps which event it posted last (its station and exact start), so that an event
// turning off stops the recording only when it is the one being recorded: another event's
// end must not cut a recording in two. When no recorder answers on the bus (none is
// installed, or starting it failed) a post fails with kNoRecorder, so that the event is
// counted as failed rather than expiring in silence.
class CRecorderClient {
public:
    static constexpr std::int32_t kTuneDispid = 19;
    static constexpr std::int32_t kDispid14 = 14;
    static constexpr std::int32_t kRecordDispid = 9;
    static constexpr std::int32_t kRecordOn = -1;
    static constexpr std::int32_t kRecordOff = 0;
    static constexpr std::chrono::milliseconds kLaunchPause{10000};
    static constexpr std::chrono::milliseconds kRecordPause{2000};
    static constexpr const char* kNoRecorder =
        KORA_TRANSLATE_NOOP("kora::CRecorderClient", "no recorder answers on the bus");
    static constexpr const char* kNoRecorderName = "org.koravia.KoraScheduler.Error.NoRecorder";

    // Which event a post was for: its station and its exact start.
    static std::string Identity(const CItem& event);

    CRecorderClient(IRecorderBus& bus, ISleeper& sleeper) : m_bus(bus), m_sleeper(sleeper) {}

    // Makes sure there is a connection to the running recorder, starting it when none
    // runs (then pausing 10 s). Always true; the connection is empty when none could be
    // started (then without the pause: nothing is coming up).
    bool ConnectRecorder();
    // Tunes the recorder to the event's station and starts recording, whatever the
    // event's state.
    void PostEvent(const CItem& event);
    // Tells the recorder to stop recording; no call when there is no connection.
    void StopRecording();
    // Posts an active event; then, for an off event while it is being recorded, stops.
    void UpdateRecorder(const CItem& event);

    bool IsRecording() const { return m_bRecording; }
    // The identity of the event posted last while recording (empty: none).
    const std::string& Recorded() const { return m_recorded; }
    const RecorderConnection* Connection() const { return m_pRecorder.get(); }

private:
    IRecorderBus& m_bus;
    ISleeper& m_sleeper;
    std::unique_ptr<RecorderConnection> m_pRecorder;
    bool m_bRecording = false;
    std::string m_recorded;
};

} // namespace kora
