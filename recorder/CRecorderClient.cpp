#include "recorder/CRecorderClient.h"

#include "recorder/RecorderError.h"

namespace kora {

bool CRecorderClient::ConnectRecorder() {
    const std::string owner = m_bus.RecorderOwner();
    if (owner.empty()) {
        // Not running: a fresh connection, to the recorder started now if it can be.
        std::string launched;
        if (m_bus.RecorderActivatable()) {
            launched = m_bus.LaunchRecorder();
        }
        const bool started = !launched.empty();
        m_pRecorder = std::make_unique<RecorderConnection>(m_bus, std::move(launched));
        if (started) {
            m_sleeper.Sleep(kLaunchPause); // time for a freshly started recorder to come up
        }
    } else if (!m_pRecorder || m_pRecorder->Owner() != owner) {
        // The first connection, or the recorder it was bound to has left and another runs:
        // bind to the one running now rather than keep calling one that is gone.
        m_pRecorder = std::make_unique<RecorderConnection>(m_bus, owner);
    }
    return true;
}

std::string CRecorderClient::Identity(const CItem& event) {
    std::string identity = event.m_strStation;
    identity += '\x1f';
    identity.append(reinterpret_cast<const char*>(&event.m_dtStart.m_dt), sizeof(double));
    return identity;
}

void CRecorderClient::PostEvent(const CItem& event) {
    m_bRecording = true;
    m_recorded = Identity(event);
    ConnectRecorder();
    if (m_pRecorder->IsEmpty()) {
        throw RecorderError(kNoRecorder, kNoRecorderName);
    }
    m_pRecorder->InvokeHelper(kTuneDispid, RecorderConnection::ResultType::boolean,
                              {event.m_nTransportStreamId, event.m_nServiceId});
    m_pRecorder->InvokeHelper(kDispid14, RecorderConnection::ResultType::i2, {});
    m_sleeper.Sleep(kRecordPause);
    m_pRecorder->InvokeHelper(kRecordDispid, RecorderConnection::ResultType::i2, {kRecordOn});
}

void CRecorderClient::StopRecording() {
    if (m_pRecorder && !m_pRecorder->IsEmpty()) {
        const std::string owner = m_bus.RecorderOwner();
        if (owner != m_pRecorder->Owner()) {
            // The recorder that was told to record has left the bus: tell the one running
            // now, if any; a recorder that is gone has nothing left to stop.
            m_pRecorder = std::make_unique<RecorderConnection>(m_bus, owner);
        }
        m_pRecorder->InvokeHelper(kRecordDispid, RecorderConnection::ResultType::i2, {kRecordOff});
    }
    m_bRecording = false;
    m_recorded.clear();
}

void CRecorderClient::UpdateRecorder(const CItem& event) {
    if (event.m_nStatus == EventStatus::active) {
        PostEvent(event);
    }
    if (event.m_nStatus == EventStatus::off && m_bRecording && Identity(event) == m_recorded) {
        StopRecording();
    }
}

} // namespace kora
