/*
 * Builds the Change Event dialog in a fixed order: pickers, state, texts, buttons, then the
 * layout, with every widget parented to the dialog. After that it connects the pickers and
 * buttons. The pickers start at the event's own start and end, or at now where a time can't be
 * read. While the dialog is open, PickerChanged and EventRemoved adjust its state. accept composes
 * both times from the pickers, checks their order and the removed flag, and only then writes them
 * into m_edited.
 */
#include "ui/dialogs/ChangeEventDialog.h"

#include "core/CItem.h"
#include "core/IMessageSink.h"
#include "ui/Artwork.h"
#include "ui/DialogUnits.h"
#include "ui/PaperColours.h"
#include "ui/dialogs/DateTimePickers.h"
#include "ui/window/StartText.h"
#include "ui/window/StateText.h"

#include <ctime>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kora {
namespace {

// A picker's value: the event's time to the second, or now when the event has none.
SYSTEMTIME Shown(const COleDateTime& value) {
    SYSTEMTIME parts;
    // A value that can't be split into parts falls back to the current moment, so the QDate and
    // QTime built from the parts get real fields.
    if (!value.GetAsSystemTime(parts)) {
        COleDateTime::FromEpochSeconds(std::time(nullptr)).GetAsSystemTime(parts);
    }
    return parts;
}

} // namespace

ChangeEventDialog::ChangeEventDialog(const CItem& item, IMessageSink& messages, QWidget* parent)
    : PictureDialog(QStringLiteral("change-event"), parent), m_edited(item), m_messages(&messages) {
    // m_boxes belongs to the dialog, so m_messages pointing into it stays valid as long as the
    // dialog; from here on the given sink is not used.
    if (dynamic_cast<QtMessageSink*>(&messages) != nullptr) {
        // A box over the main window would bring that window to the front and put this
        // dialog behind it.
        m_boxes.emplace(this);
        m_messages = &*m_boxes;
    }
    setWindowTitle(tr("Change Event"));
    setWindowIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    // One DialogUnits read from the dialog's font serves every group, so all measures share one
    // base.
    const DialogUnits du(this);
    BuildPickers(item, du);
    BuildStatus(item, du);
    BuildTexts(item, du);
    BuildButtons(du);
    LayOut(du);
    // Connected after the values are in: showing the event is no change of a picker.
    for (QDateEdit* date : {m_startDate, m_endDate}) {
        connect(date, &QDateEdit::dateChanged, this, &ChangeEventDialog::PickerChanged);
    }
    for (QTimeEdit* time : {m_startTime, m_endTime}) {
        connect(time, &QTimeEdit::timeChanged, this, &ChangeEventDialog::PickerChanged);
    }
    connect(m_ok, &QPushButton::clicked, this, &ChangeEventDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &ChangeEventDialog::reject);
}

QLabel* ChangeEventDialog::PaperLabel(const QString& text) {
    auto* shown = new QLabel(text, this);
    // Static texts on the picture get black on white whatever the theme.
    PaperColours::Apply(shown);
    return shown;
}

void ChangeEventDialog::BuildPickers(const CItem& item, const DialogUnits& du) {
    // Seconds are shown because Composed reads them back; an event keeps its seconds unless the
    // user changes them.
    const QString timeFormat = StartText::TimeFormatWithSeconds(QLocale()); // as the list
    const auto pickers = [&](const QString& dateName, const QString& timeName,
                             const COleDateTime& value, QDateEdit*& date, QTimeEdit*& time) {
        const SYSTEMTIME shown = Shown(value);
        // date and time are references to the members, so each call fills either the start pair or
        // the end pair.
        date = DateTimePickers::Date(this, dateName, du);
        date->setDate(QDate(shown.wYear, shown.wMonth, shown.wDay));
        time = DateTimePickers::Time(this, timeName, timeFormat, du);
        time->setTime(QTime(shown.wHour, shown.wMinute, shown.wSecond));
    };
    m_startLabel = PaperLabel(tr("Select the start date and time of the event"));
    pickers(tr("Start date"), tr("Start time"), item.m_dtStart, m_startDate, m_startTime);
    m_endLabel = PaperLabel(tr("Select the end date and time of the event"));
    pickers(tr("End date"), tr("End time"), item.m_dtEnd, m_endDate, m_endTime);
    for (QLabel* label : {m_startLabel, m_endLabel}) {
        label->setWordWrap(true); // a longer translation takes a second line
    }
}

void ChangeEventDialog::BuildStatus(const CItem& item, const DialogUnits& du) {
    m_statusLabel = PaperLabel(tr("Status"));
    m_status = new QComboBox(this);
    // Entry i is the state i, named as the list names it.
    for (int state = 0; state < StateText::kNamedStates; ++state) {
        m_status->addItem(StateText::Of(state));
    }
    m_status->setAccessibleName(tr("Status"));
    m_status->setMinimumWidth(du.X(102));
    const auto state = static_cast<int>(item.m_nStatus);
    // A state outside the list, such as one at or past kNamedStates, leaves nothing selected
    // (index -1) instead of a wrong entry.
    m_status->setCurrentIndex(state >= 0 && state < m_status->count() ? state : -1);
    m_statusLabel->setBuddy(m_status);
}

void ChangeEventDialog::BuildTexts(const CItem& item, const DialogUnits& du) {
    m_stationLabel = PaperLabel(tr("Station"));
    m_station = PaperLabel(QString::fromStdString(item.m_strStation));
    m_station->setAccessibleName(tr("Station"));
    m_description = PaperLabel(QString::fromStdString(item.m_strDescription));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The description wraps from the top left within at least 156 units of width.
    m_description->setMinimumWidth(du.X(156));
    m_description->setAccessibleName(tr("Description"));
    for (QLabel* text : {m_station, m_description}) {
        // The station and description are labels, not edits: they can be selected and copied but
        // not changed.
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
}

void ChangeEventDialog::BuildButtons(const DialogUnits& du) {
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    for (QPushButton* button : {m_ok, m_cancel}) {
        // The template's 50 by 14 units; with a base height of 16 pixels, du.Y(14) is (14*16+4)/8
        // = 28 pixels.
        button->setMinimumSize(du.Size(50, 14));
        PaperColours::Apply(button);
    }
}

void ChangeEventDialog::LayOut(const DialogUnits& du) {
    // The template's two columns over the picture's white area: the pickers and the
    // state at the left, the station and the wrapped description at the right.
    auto* left = new QVBoxLayout;
    left->setSpacing(du.Y(4));
    left->addSpacing(du.Y(12));
    left->addWidget(m_startLabel);
    left->addLayout(DateTimePickers::Row(m_startDate, m_startTime, du));
    left->addSpacing(du.Y(9));
    left->addWidget(m_endLabel);
    left->addLayout(DateTimePickers::Row(m_endDate, m_endTime, du));
    left->addSpacing(du.Y(9));
    left->addWidget(m_statusLabel);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status);
    statusRow->addStretch();
    left->addLayout(statusRow);
    left->addStretch();

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(du.X(6));
    right->setVerticalSpacing(du.Y(4));
    right->addWidget(m_stationLabel, 0, 0);
    right->addWidget(m_station, 0, 1);
    right->addWidget(m_description, 1, 0, 1, 2);
    right->setColumnStretch(1, 1);
    // Row 2 is empty and takes the extra height, keeping the station and description at the top.
    right->setRowStretch(2, 1);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(du.X(12));
    // Equal stretch factors split the width evenly between the two columns.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addSpacing(du.X(4));
    buttons->addWidget(m_cancel);

    auto* page = new QVBoxLayout(this);
    // Margins in dialog units; with a base width of 8 pixels the left margin is (30*8+2)/4 = 60
    // pixels.
    page->setContentsMargins(du.Margins(30, 48, 11, 4));
    page->setSpacing(du.Y(8));
    page->addLayout(columns, 1);
    page->addLayout(buttons);
    setMinimumSize(du.Size(367, 264));

    // The template's tab order: the pickers, the state, then the buttons.
    setTabOrder(m_startDate, m_startTime);
    setTabOrder(m_startTime, m_endDate);
    setTabOrder(m_endDate, m_endTime);
    setTabOrder(m_endTime, m_status);
    setTabOrder(m_status, m_ok);
    setTabOrder(m_ok, m_cancel);
}

void ChangeEventDialog::PickerChanged() {
    // Only the expired state is changed; any other state, including one the user just chose,
    // stays. Moving a picker back does not restore expired.
    if (m_status->currentIndex() == static_cast<int>(EventStatus::expired)) {
        m_status->setCurrentIndex(static_cast<int>(EventStatus::on));
    }
}

void ChangeEventDialog::EventRemoved() {
    // Only the flag is set; the dialog stays open, and accept acts on it.
    m_removed = true;
}

// Takes the date picker's day and the time picker's clock to the second; any other part of the
// pickers' values is ignored.
COleDateTime ChangeEventDialog::Composed(const QDateEdit* date, const QTimeEdit* time) const {
    const QDate day = date->date();
    const QTime clock = time->time();
    COleDateTime value;
    value.SetDateTime(day.year(), day.month(), day.day(), clock.hour(), clock.minute(),
                      clock.second());
    return value;
}

void ChangeEventDialog::accept() {
    const COleDateTime start = Composed(m_startDate, m_startTime);
    const COleDateTime end = Composed(m_endDate, m_endTime);
    // The end must lie after the start; equal times are refused too, for example 10:00:00 to
    // 10:00:00.
    if (end < start || end == start) {
        m_messages->ShowMessage(
            QCoreApplication::translate("kora::NewEvent", kEndNotAfterStart).toStdString(),
            IMessageSink::Icon::exclamation);
        return; // the dialog stays open with the user's entries
    }
    // The order check comes first, so a removed event with bad times still gets the order message.
    // Once removed, OK tells the user and closes as Cancel, leaving m_edited as opened.
    if (m_removed) {
        m_messages->ShowMessage(tr(kEventGone).toStdString(), IMessageSink::Icon::information);
        reject();
        return;
    }
    m_edited.m_dtStart = start;
    m_edited.m_dtEnd = end;
    // The combo's index is taken as the state, matching the order in which BuildStatus filled the
    // list.
    m_edited.m_nStatus = static_cast<EventStatus>(m_status->currentIndex());
    QDialog::accept();
}

} // namespace kora
