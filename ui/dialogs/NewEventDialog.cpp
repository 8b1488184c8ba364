/*
 * Builds the New Event dialog as a form above a note and OK/Cancel. Choosing a list channel fills
 * the station and both numbers, and the pickers start at the next five minutes and run for one
 * hour. Event reads the trimmed entries and turns the local picker times into event-file texts
 * through EpgTimeText, using the import's time rule. accept checks the order of the times, passes
 * Event() to the add callback, and closes only when the callback reports the event added.
 */
#include "ui/dialogs/NewEventDialog.h"

#include "core/COleDateTime.h"
#include "core/EpgTimeText.h"
#include "core/IMessageSink.h"
#include "ui/Artwork.h"
#include "ui/DialogUnits.h"
#include "ui/dialogs/DateTimePickers.h"

#include <ctime>
#include <utility>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kora {
namespace {

// Combo entry i above 0 stands for m_channels[i - 1].
constexpr int kNoChannel = 0; // the combo's first entry: typed by hand

QString ChannelText(const recording::Channel& channel) {
    // Example: a channel named One with numbers 1 and 2 is listed as "One  (1,2)".
    return QStringLiteral("%1  (%2,%3)")
        .arg(QString::fromStdString(channel.name))
        .arg(channel.transportStreamId)
        .arg(channel.serviceId);
}

} // namespace

NewEventDialog::NewEventDialog(std::vector<recording::Channel> channels, TimeRule rule,
                               AddEvent add, IMessageSink& messages, QWidget* parent)
    : QDialog(parent), m_channels(std::move(channels)), m_rule(rule), m_add(std::move(add)),
      m_messages(&messages) {
    if (dynamic_cast<QtMessageSink*>(&messages) != nullptr) {
        // Boxes parented to this dialog keep it in front of the main window. Any sink other than a
        // QtMessageSink is used as given.
        m_boxes.emplace(this); // over this dialog, not behind it
        m_messages = &*m_boxes;
    }
    setWindowTitle(tr("New Event"));
    setWindowIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    const DialogUnits du(this);

    m_channel = new QComboBox(this);
    m_channel->setAccessibleName(tr("Channel"));
    // Entry 0 always exists; its text depends on whether there is a list to choose from.
    m_channel->addItem(m_channels.empty() ? tr("No channel list: type the station below")
                                          : tr("Other (typed below)"));
    for (const recording::Channel& channel : m_channels) {
        m_channel->addItem(ChannelText(channel));
    }
    // With no list the combo is disabled, and focus goes to the station field instead.
    m_channel->setEnabled(!m_channels.empty());
    m_station = new QLineEdit(this);
    m_station->setMaxLength(static_cast<int>(NewEvent::kMaxStationBytes));
    m_station->setAccessibleName(tr("Station"));
    const auto numberBox = [this](const QString& name) {
        auto* box = new QSpinBox(this);
        // Both numbers are limited to 0 to 65535.
        box->setRange(0, 65535);
        box->setAccessibleName(name);
        return box;
    };
    m_transportStreamId = numberBox(tr("Transport stream ID"));
    m_serviceId = numberBox(tr("Service ID"));
    m_title = new QLineEdit(this);
    m_title->setMaxLength(static_cast<int>(NewEvent::kMaxTitleBytes));
    m_title->setAccessibleName(tr("Title"));
    m_description = new QPlainTextEdit(this);
    // Tab moves focus out of the description instead of typing a tab character.
    m_description->setTabChangesFocus(true);
    m_description->setAccessibleName(tr("Description"));
    // Four text lines plus six vertical units of frame.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 4 + du.Y(6));

    // Minutes only, so the seconds the Change Event dialog shows are not offered here.
    const QString minutes = QStringLiteral("HH:mm"); // the event file's precision
    m_startDate = DateTimePickers::Date(this, tr("Start date"), du);
    m_startTime = DateTimePickers::Time(this, tr("Start time"), minutes, du);
    m_endDate = DateTimePickers::Date(this, tr("End date"), du);
    m_endTime = DateTimePickers::Time(this, tr("End time"), minutes, du);

    m_note = new QLabel(tr(kFrontEndNote), this);
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText);
    // The note uses the placeholder text colour, so it reads as secondary to the form.
    m_note->setForegroundRole(QPalette::PlaceholderText);

    const auto labelFor = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(labelFor(tr("Trans&port stream ID"), m_transportStreamId));
    numbers->addWidget(m_transportStreamId);
    numbers->addSpacing(du.X(6));
    numbers->addWidget(labelFor(tr("Ser&vice ID"), m_serviceId));
    numbers->addWidget(m_serviceId);
    numbers->addStretch();
    auto* form = new QFormLayout;
    form->addRow(tr("C&hannel:"), m_channel);
    form->addRow(tr("&Station:"), m_station);
    // An empty label puts the number row under the station field.
    form->addRow(QString(), numbers);
    form->addRow(tr("&Title:"), m_title);
    form->addRow(tr("&Description:"), m_description);
    form->addRow(labelFor(tr("St&art:"), m_startDate),
                 DateTimePickers::Row(m_startDate, m_startTime, du));
    form->addRow(labelFor(tr("&End:"), m_endDate), DateTimePickers::Row(m_endDate, m_endTime, du));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &NewEventDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NewEventDialog::reject);

    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addWidget(m_note);
    page->addWidget(buttons);
    setMinimumWidth(du.X(300));

    // Connected after the entries are added, so filling the combo calls nothing.
    connect(m_channel, &QComboBox::currentIndexChanged, this, &NewEventDialog::ChannelChosen);
    StartAround(static_cast<std::int64_t>(std::time(nullptr)));
    (m_channels.empty() ? static_cast<QWidget*>(m_station) : m_channel)->setFocus();
}

void NewEventDialog::StartAround(std::int64_t utcSeconds) {
    constexpr std::int64_t kStep = 5 * 60;
    // Rounds up to a multiple of 300 seconds; for example 1000 gives 1299 / 300 = 4, so 1200, and
    // 1200 stays 1200.
    const std::int64_t start = (utcSeconds + kStep - 1) / kStep * kStep;
    const auto shown = [](std::int64_t seconds, QDateEdit* date, QTimeEdit* time) {
        // fromSecsSinceEpoch gives local time, so the pickers show the local date and clock.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds);
        date->setDate(local.date());
        // Seconds are dropped, in keeping with the minute format.
        time->setTime(QTime(local.time().hour(), local.time().minute()));
    };
    shown(start, m_startDate, m_startTime);
    shown(start + 3600, m_endDate, m_endTime);
}

bool NewEventDialog::ChooseChannel(int transportStreamId, int serviceId) {
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i].transportStreamId == transportStreamId &&
            m_channels[i].serviceId == serviceId) {
            // Index i + 1 because entry 0 is the typed one. When the index changes, the
            // currentIndexChanged connection fills the station and the numbers.
            m_channel->setCurrentIndex(static_cast<int>(i) + 1);
            return true;
        }
    }
    return false;
}

void NewEventDialog::ChannelChosen(int index) {
    // Entry 0, no selection (-1) and any index past the list leave the fields as the user typed
    // them.
    if (index <= kNoChannel || static_cast<std::size_t>(index) > m_channels.size()) {
        return; // typed by hand: the fields keep what they hold
    }
    const recording::Channel& channel = m_channels[static_cast<std::size_t>(index) - 1];
    m_station->setText(QString::fromStdString(channel.name));
    m_transportStreamId->setValue(channel.transportStreamId);
    m_serviceId->setValue(channel.serviceId);
}

NewEvent NewEventDialog::Event() const {
    NewEvent event;
    // Leading and trailing white space is trimmed from each text before it is converted to
    // std::string.
    event.station = m_station->text().trimmed().toStdString();
    event.title = m_title->text().trimmed().toStdString();
    event.description = m_description->toPlainText().trimmed().toStdString();
    event.rfChannel = NewEvent::RfChannel(m_transportStreamId->value(), m_serviceId->value());
    const auto texts = [this](const QDateEdit* date, const QTimeEdit* time) {
        const QDate day = date->date();
        return EpgTimeText::FromLocal(day.year(), day.month(), day.day(), time->time().hour(),
                                      time->time().minute(), m_rule.offsetHours, m_rule.utc)
            .value_or(EpgTimeText::Texts{});
    };
    const EpgTimeText::Texts start = texts(m_startDate, m_startTime);
    const EpgTimeText::Texts end = texts(m_endDate, m_endTime);
    event.startDate = start.date;
    event.startTime = start.time;
    event.endDate = end.date;
    event.endTime = end.time;
    return event;
}

void NewEventDialog::accept() {
    const QDateTime start(m_startDate->date(), m_startTime->time());
    const QDateTime end(m_endDate->date(), m_endTime->time());
    // Both pickers hold whole minutes, so equal times are refused too, for example 10:00 to 10:00.
    if (end <= start) {
        m_messages->ShowMessage(
            QCoreApplication::translate("kora::NewEvent", NewEvent::kEndNotAfterStart)
                .toStdString(),
            IMessageSink::Icon::exclamation);
        return; // the dialog stays open with the user's entries
    }
    // The callback reports whether it added the event; when it didn't, its message is shown and
    // the entries stay for correction.
    const Added outcome = m_add(Event());
    if (!outcome.added) {
        m_messages->Show(outcome.message, IMessageSink::Icon::exclamation);
        return;
    }
    // Closes only after the callback reports the event added.
    QDialog::accept();
}

} // namespace kora
