#include "ui/dialogs/ChangeEventDialog.h"

#include "core/CItem.h"
#include "core/IMessageSink.h"
#include "ui/Artwork.h"
#include "ui/DialogUnits.h"
#include "ui/PaperColours.h"
#include "ui/window/StartText.h"

#include <ctime>

#include <QComboBox>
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
    if (!value.GetAsSystemTime(parts)) {
        COleDateTime::FromEpochSeconds(std::time(nullptr)).GetAsSystemTime(parts);
    }
    return parts;
}

} // namespace

ChangeEventDialog::ChangeEventDialog(CItem& item, IMessageSink& messages, QWidget* parent)
    : PictureDialog(QStringLiteral("change-event"), parent), m_pItem(&item), m_messages(&messages) {
    if (dynamic_cast<QtMessageSink*>(&messages) != nullptr) {
        // A box over the main window would bring that window to the front and put this
        // dialog behind it.
        m_boxes.emplace(this);
        m_messages = &*m_boxes;
    }
    setWindowTitle(tr("Change Event"));
    setWindowIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    const DialogUnits du(this);

    const auto label = [this](const QString& text) {
        auto* shown = new QLabel(text, this);
        PaperColours::Apply(shown);
        return shown;
    };
    const auto datePicker = [&](const QString& name, const SYSTEMTIME& value) {
        auto* picker = new QDateEdit(QDate(value.wYear, value.wMonth, value.wDay), this);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        picker->setMinimumDate(QDate(100, 1, 1));
        picker->setMaximumDate(QDate(9999, 12, 31));
        picker->setMinimumWidth(du.X(102));
        picker->setAccessibleName(name);
        return picker;
    };
    const auto timePicker = [&](const QString& name, const SYSTEMTIME& value) {
        auto* picker = new QTimeEdit(QTime(value.wHour, value.wMinute, value.wSecond), this);
        picker->setDisplayFormat(StartText::TimeFormatWithSeconds(QLocale())); // as the list
        picker->setAlignment(Qt::AlignRight);
        picker->setMinimumWidth(du.X(48));
        picker->setAccessibleName(name);
        return picker;
    };

    const SYSTEMTIME start = Shown(item.m_dtStart);
    const SYSTEMTIME end = Shown(item.m_dtEnd);
    auto* startLabel = label(tr("Select the start date and time of the event"));
    m_startDate = datePicker(tr("Start date"), start);
    m_startTime = timePicker(tr("Start time"), start);
    auto* endLabel = label(tr("Select the end date and time of the event"));
    m_endDate = datePicker(tr("End date"), end);
    m_endTime = timePicker(tr("End time"), end);
    auto* statusLabel = label(tr("Status"));
    m_status = new QComboBox(this);
    // Entry i is the state i; the names are the schedule's own words.
    m_status->addItems({QStringLiteral("expired"), QStringLiteral("on"), QStringLiteral("off"),
                        QStringLiteral("active")});
    m_status->setAccessibleName(tr("Status"));
    const auto state = static_cast<int>(item.m_nStatus);
    m_status->setCurrentIndex(state >= 0 && state < m_status->count() ? state : -1);
    statusLabel->setBuddy(m_status);
    auto* stationLabel = label(tr("Station"));
    m_station = label(QString::fromStdString(item.m_strStation));
    m_station->setAccessibleName(tr("Station"));
    m_station->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_description = label(QString::fromStdString(item.m_strDescription));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMinimumWidth(du.X(156));
    m_description->setAccessibleName(tr("Description"));
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* text : {m_station, m_description}) {
        text->setTextFormat(Qt::PlainText);
    }
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setMinimumSize(du.Size(50, 14));
        PaperColours::Apply(button);
    }

    // The template's two columns over the picture's white area: the pickers and the
    // state at the left, the station and the wrapped description at the right.
    auto* left = new QVBoxLayout;
    left->setSpacing(du.Y(4));
    const auto pickerRow = [&](QDateEdit* date, QTimeEdit* time) {
        auto* row = new QHBoxLayout;
        row->setSpacing(du.X(6));
        row->addWidget(date);
        row->addWidget(time);
        row->addStretch();
        return row;
    };
    left->addSpacing(du.Y(12));
    left->addWidget(startLabel);
    left->addLayout(pickerRow(m_startDate, m_startTime));
    left->addSpacing(du.Y(9));
    left->addWidget(endLabel);
    left->addLayout(pickerRow(m_endDate, m_endTime));
    left->addSpacing(du.Y(9));
    left->addWidget(statusLabel);
    auto* statusRow = new QHBoxLayout;
    m_status->setMinimumWidth(du.X(102));
    statusRow->addWidget(m_status);
    statusRow->addStretch();
    left->addLayout(statusRow);
    left->addStretch();

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(du.X(6));
    right->setVerticalSpacing(du.Y(4));
    right->addWidget(stationLabel, 0, 0);
    right->addWidget(m_station, 0, 1);
    right->addWidget(m_description, 1, 0, 1, 2);
    right->setColumnStretch(1, 1);
    right->setRowStretch(2, 1);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(du.X(12));
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addSpacing(du.X(4));
    buttons->addWidget(m_cancel);

    auto* page = new QVBoxLayout(this);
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

void ChangeEventDialog::PickerChanged() {
    if (m_status->currentIndex() == static_cast<int>(EventStatus::expired)) {
        m_status->setCurrentIndex(static_cast<int>(EventStatus::on));
    }
}

void ChangeEventDialog::EventRemoved() {
    m_pItem = nullptr;
}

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
    if (end < start || end == start) {
        m_messages->ShowMessage(kEndNotAfterStart, IMessageSink::Icon::exclamation);
        return; // the dialog stays open with the user's entries
    }
    if (m_pItem == nullptr) {
        m_messages->ShowMessage(kEventGone, IMessageSink::Icon::information);
        reject();
        return;
    }
    m_pItem->m_dtStart = start;
    m_pItem->m_dtEnd = end;
    m_pItem->m_nStatus = static_cast<EventStatus>(m_status->currentIndex());
    QDialog::accept();
}

} // namespace kora
