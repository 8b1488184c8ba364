#pragma once

#include "core/NewEvent.h"
#include "recording/channels/Channel.h"
#include "ui/QtMessageSink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;

namespace kora {

class IMessageSink;

// The New Event dialog: an event typed in by the user. The channel is chosen from the
// recorder's channel list (its name and two numbers) or typed (station, transport stream
// ID, service ID); title, description, and start and end with date and time pickers as in
// the Change Event dialog, to the minute. OK checks that the end lies after the start (the
// Change Event dialog's message), then hands the event, as the values of an event file, to
// `add`; the dialog closes when it was added and otherwise shows why and stays open with
// the entries. A note says where events usually come from (a front end's event files).
class NewEventDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kFrontEndNote = QT_TRANSLATE_NOOP(
        "kora::NewEventDialog",
        "In this version of Koravia Scheduler events are created in Cinevo. Go to the EPG, "
        "select a show or movie and choose Record. A Cinevo event is a XML file of type .tvpi, "
        "that contains all details about the event including the EPG information, station, "
        "start and stop time and technical DVB information needed to tune into the station. "
        "(Transport Stream ID and Service ID)");

    // What `add` made of the event: whether it was added, and else why not.
    struct Added {
        bool added = false;
        Text message;
    };
    using AddEvent = std::function<Added(const NewEvent&)>;
    // How the import turns event-file times into local ones (the EPG time offset, or UTC).
    struct TimeRule {
        std::int32_t offsetHours = 0;
        bool utc = false;
    };

    NewEventDialog(std::vector<recording::Channel> channels, TimeRule rule, AddEvent add,
                   IMessageSink& messages, QWidget* parent = nullptr);

    // The pickers' first values: from this local time (seconds since 1970 UTC) to an hour
    // later, rounded up to the next five minutes. Tests give a fixed time.
    void StartAround(std::int64_t utcSeconds);
    // Picks a channel of the list by its numbers; false when the list has none such.
    bool ChooseChannel(int transportStreamId, int serviceId);
    // The event as the entries stand, in event-file values.
    NewEvent Event() const;

    QComboBox* Channel() const { return m_channel; }
    QLineEdit* Station() const { return m_station; }
    QSpinBox* TransportStreamId() const { return m_transportStreamId; }
    QSpinBox* ServiceId() const { return m_serviceId; }
    QLineEdit* Title() const { return m_title; }
    QPlainTextEdit* Description() const { return m_description; }
    QDateEdit* StartDate() const { return m_startDate; }
    QTimeEdit* StartTime() const { return m_startTime; }
    QDateEdit* EndDate() const { return m_endDate; }
    QTimeEdit* EndTime() const { return m_endTime; }
    QLabel* Note() const { return m_note; }
    QPushButton* OkButton() const { return m_ok; }

public slots:
    void accept() override;

private:
    void ChannelChosen(int index);

    std::vector<recording::Channel> m_channels;
    TimeRule m_rule;
    AddEvent m_add;
    std::optional<QtMessageSink> m_boxes;
    IMessageSink* m_messages;
    QComboBox* m_channel;
    QLineEdit* m_station;
    QSpinBox* m_transportStreamId;
    QSpinBox* m_serviceId;
    QLineEdit* m_title;
    QPlainTextEdit* m_description;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    QDateEdit* m_endDate;
    QTimeEdit* m_endTime;
    QLabel* m_note;
    QPushButton* m_ok;
};

} // namespace kora
