#pragma once

#include "core/CItem.h"
#include "core/COleDateTime.h"
#include "core/NewEvent.h"
#include "ui/QtMessageSink.h"
#include "ui/dialogs/PictureDialog.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace kora {

class DialogUnits;
class IMessageSink;

// The Change Event dialog: moves an event's start and end and sets its state; station
// and description are shown, not edited. The start and end are composed from the date
// of a date picker and the time of a time picker only. The dialog edits a copy of the
// event: OK checks that the end lies after the start, then writes start, end and state
// into the copy (Edited()), which the caller applies to the schedule; Cancel and the close
// box change nothing. Any change of a picker turns the state "expired" into "on" in the
// list.
//
// The event may leave the schedule while the dialog is open (a cancel request from the
// bus): whoever removes it calls EventRemoved, after which OK writes nothing and tells
// the user that the event is gone.
//
// Given message boxes (a QtMessageSink, whatever window it shows them over), the dialog
// shows its messages in boxes over itself, so that it stays in front of the main window;
// any other sink gets them as they are.
class ChangeEventDialog : public PictureDialog {
    Q_OBJECT

public:
    static constexpr const char* kEndNotAfterStart = NewEvent::kEndNotAfterStart;
    static constexpr const char* kEventGone = QT_TRANSLATE_NOOP(
        "kora::ChangeEventDialog",
        "This event was removed from the schedule while you were changing it, so nothing "
        "was changed.");

    ChangeEventDialog(const CItem& item, IMessageSink& messages, QWidget* parent = nullptr);

    // The event as the dialog has it: the values it was opened with until OK is accepted.
    const CItem& Edited() const { return m_edited; }
    // The event has been removed (and is about to be deleted).
    void EventRemoved();

    QDateEdit* StartDate() const { return m_startDate; }
    QTimeEdit* StartTime() const { return m_startTime; }
    QDateEdit* EndDate() const { return m_endDate; }
    QTimeEdit* EndTime() const { return m_endTime; }
    QComboBox* Status() const { return m_status; }
    QLabel* Station() const { return m_station; }
    QLabel* Description() const { return m_description; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

public slots:
    void accept() override;

private:
    // The constructor's groups, in the order the dialog is built.
    void BuildPickers(const CItem& item, const DialogUnits& du);
    void BuildStatus(const CItem& item, const DialogUnits& du);
    void BuildTexts(const CItem& item, const DialogUnits& du);
    void BuildButtons(const DialogUnits& du);
    void LayOut(const DialogUnits& du);
    QLabel* PaperLabel(const QString& text);
    void PickerChanged();
    COleDateTime Composed(const QDateEdit* date, const QTimeEdit* time) const;

    CItem m_edited;
    bool m_removed = false;
    std::optional<QtMessageSink> m_boxes; // boxes over this dialog, when boxes are given
    IMessageSink* m_messages;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    QDateEdit* m_endDate;
    QTimeEdit* m_endTime;
    QComboBox* m_status;
    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_stationLabel = nullptr;
    QLabel* m_station;
    QLabel* m_description;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace kora
