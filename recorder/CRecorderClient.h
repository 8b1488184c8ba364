#pragma once

#include "core/CItem.h"
#include "core/ISleeper.h"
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
class CRecorderClient {
public:
    static constexpr std::int32_t kTuneDispid = 19;
    static constexpr std::int32_t kDispid14 = 14;
    static constexpr std::int32_t kRecordDispid = 9;
    static constexpr std::int32_t kRecordOn = -1;
    static constexpr std::int32_t kRecordOff = 0;
    static constexpr std::chrono::milliseconds kLaunchPause{10000};
    static constexpr std::chrono::milliseconds kRecordPause{2000};

    CRecorderClient(IRecorderBus& bus, ISleeper& sleeper) : m_bus(bus), m_sleeper(sleeper) {}

    // Makes sure there is a connection to the running recorder, starting it when none
    // runs (then pausing 10 s). Always true.
    bool ConnectRecorder();
    // Tunes the recorder to the event's station and starts recording, whatever the
    // event's state.
    void PostEvent(const CItem& event);
    // Tells the recorder to stop recording; no call when there is no connection.
    void StopRecording();
    // Posts an active event; then, for an off event while recording, stops.
    void UpdateRecorder(const CItem& event);

    bool IsRecording() const { return m_bRecording; }
    const RecorderConnection* Connection() const { return m_pRecorder.get(); }

private:
    IRecorderBus& m_bus;
    ISleeper& m_sleeper;
    std::unique_ptr<RecorderConnection> m_pRecorder;
    bool m_bRecording = false;
};

} // namespace kora
