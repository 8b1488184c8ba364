#pragma once

#include "recording/RecorderSettings.h"
#include "recording/channels/ChannelList.h"
#include "recording/files/RecordingFile.h"
#include "recording/service/RecordingOutcome.h"
#include "recording/service/ScheduledEvent.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;

namespace kora::recording {

class StreamCopy;

// What the scheduler's three calls do, in the order it makes them: tune chooses a channel
// by its two numbers, prepare opens its source (so that data flows when the record call
// comes two seconds later), record -1 writes it to a new file, record 0 ends that file.
//
// The scheduler posts every active event again and again. A post of the channel being
// recorded goes on with the same file and the same connection; a post of another channel
// ends the file first and starts a new one; record 0 with nothing recording does nothing.
//
// What the scheduler's list says of the event being recorded names the file and sets its
// safety net: a recording that gets no end call by the event's end and GraceMinutes ends
// by itself, and none goes on longer than LongestHours. Every recording that ends is told
// by `finished`.
//
// Error contract: never throws; a call that cannot be done gives an error text for the
// scheduler to show (the numbers and the files searched, the source and why it failed, the
// folder and its free space).
class RecordingControl : public QObject {
    Q_OBJECT

public:
    // How long the prepare call waits for the first data.
    static constexpr int kPrepareWaitMs = 10000;

    RecordingControl(RecorderSettings settings, ChannelList channels,
                     QNetworkAccessManager& network, std::ostream& log, QObject* parent = nullptr);
    ~RecordingControl() override;

    // Each gives nothing when done, else why not.
    std::optional<QString> Tune(int transportStreamId, int serviceId);
    void Prepare(std::function<void(std::optional<QString>)> done);
    std::optional<QString> Record(bool on);

    // Asks the scheduler for the event on a channel; the answer may come later or never.
    using EventLookup = std::function<void(int transportStreamId, int serviceId,
                                           std::function<void(std::optional<ScheduledEvent>)>)>;
    void SetEventLookup(EventLookup lookup) { m_lookup = std::move(lookup); }
    // How often a channel that is posted again is asked about again (its end may change).
    static constexpr qint64 kAskAgainMs = 60000;

    // Ends a recording in progress, its file closed and named; `why` when it ends before
    // its end call (empty: it was asked to).
    void EndRecording(const QString& why = {});
    bool IsRecording() const { return m_recording != nullptr; }

signals:
    void finished(const kora::recording::RecordingOutcome& outcome);

private:
    struct Recording;

    std::optional<QString> StartRecording(const Channel& channel);
    void LookUp(const Channel& channel);
    void Learned(const Channel* channel, const ScheduledEvent& event);
    std::string NameFor(const Channel& channel, const std::optional<ScheduledEvent>& event) const;
    void ArmSafetyNet();

    RecorderSettings m_settings;
    ChannelList m_channels;
    QNetworkAccessManager& m_network;
    std::ostream& m_log;
    const Channel* m_chosen = nullptr;
    // A source opened by prepare and not recorded yet, and the channel it is for.
    StreamCopy* m_prepared = nullptr;
    const Channel* m_preparedFor = nullptr;
    std::unique_ptr<Recording> m_recording;
    QTimer m_safetyNet;
    qint64 m_safetyDeadlineMs = 0; // when the safety net ends the recording
    EventLookup m_lookup;
    // What the scheduler said last, for which channel, and when that channel was asked.
    const Channel* m_eventFor = nullptr;
    std::optional<ScheduledEvent> m_event;
    const Channel* m_askedFor = nullptr;
    qint64 m_askedMs = 0;
};

} // namespace kora::recording
