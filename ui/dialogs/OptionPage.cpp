/*
 * Builds the General options page from the settings record and, when one is given, the recording
 * options record. It writes them back only when Save succeeds. Each stored value is put into its
 * widget before any signal is connected, so building the page never emits modified; after that,
 * every widget's change signal is forwarded to modified. The UTC box and the two padding spin
 * boxes exist only when a recording record was passed, and both Save and the tab order test for
 * that.
 */
#include "ui/dialogs/OptionPage.h"

#include "core/IMessageSink.h"
#include "store/CSfxRecordingOptions.h"
#include "store/CSfxSettings.h"
#include "ui/DialogUnits.h"
#include "ui/dialogs/OffsetText.h"
#include "ui/dialogs/UpDownButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kora {

OptionPage::OptionPage(CSfxSettings& settings, IMessageSink& messages,
                       CSfxRecordingOptions* recording, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_messages(messages), m_recording(recording) {
    // Margins, spacing and widths are written in dialog units and turned into pixels by du, so the
    // page scales with the font.
    const DialogUnits du(this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(du.Margins(6, 6, 7, 6));
    page->setSpacing(du.Y(6));

    auto* offsetGroup = new QGroupBox(tr("EPG Time Offset"), this);
    auto* offsetColumn = new QVBoxLayout(offsetGroup);
    offsetColumn->setContentsMargins(du.Margins(12, 6, 12, 6));
    auto* offsetRow = new QHBoxLayout;
    offsetColumn->addLayout(offsetRow);
    auto* gmt = new QLabel(tr("&GMT +"), offsetGroup);
    // The stored offset is shown unclamped: a stored 14 appears as "14", and only an arrow step
    // brings it to 12.
    m_offset = new QLineEdit(QString::number(settings.m_nTimeZone), offsetGroup);
    m_offset->setMinimumWidth(du.X(40));
    m_offset->setMaximumWidth(du.X(60));
    m_offset->setAccessibleName(tr("EPG time offset in hours"));
    // The mnemonic in the label's text moves the focus to the field.
    gmt->setBuddy(m_offset);
    m_arrows = new UpDownButtons(m_offset, kLowestOffset, kHighestOffset, offsetGroup);
    // Ten dialog units plus two pixels wide and as tall as the field, so the two arrows share the
    // field's height.
    m_arrows->setFixedSize(du.X(10) + 2, m_offset->sizeHint().height());
    offsetRow->addWidget(gmt);
    offsetRow->addSpacing(du.X(8));
    offsetRow->addWidget(m_offset);
    offsetRow->addWidget(m_arrows);
    offsetRow->addStretch();
    if (m_recording != nullptr) {
        // Under the offset: guide times in UTC follow the time zone's daylight saving
        // time, so the fixed offset does not apply while this is ticked.
        m_epgTimesUtc =
            new QCheckBox(tr("EPG times are &UTC (follow daylight saving time)"), offsetGroup);
        m_epgTimesUtc->setAccessibleName(tr("EPG times are UTC"));
        m_epgTimesUtc->setChecked(m_recording->m_bEpgTimesUtc != 0);
        offsetColumn->addWidget(m_epgTimesUtc);
        // Greys the label, the field and the arrows together; it runs once for the stored state
        // and then on every toggle.
        const auto greyOut = [this, gmt](bool utc) {
            for (QWidget* offsetPart : {static_cast<QWidget*>(gmt), static_cast<QWidget*>(m_offset),
                                        static_cast<QWidget*>(m_arrows)}) {
                offsetPart->setEnabled(!utc);
            }
        };
        greyOut(m_epgTimesUtc->isChecked());
        connect(m_epgTimesUtc, &QCheckBox::toggled, this, greyOut);
        connect(m_epgTimesUtc, &QCheckBox::toggled, this, &OptionPage::modified);
    }
    page->addWidget(offsetGroup);

    if (m_recording != nullptr) {
        // Guide times are often a few minutes off: the recording can start before the
        // event and end after it, while the event keeps its own times.
        auto* paddingGroup = new QGroupBox(tr("Recording"), this);
        auto* rows = new QGridLayout(paddingGroup);
        rows->setContentsMargins(du.Margins(12, 6, 12, 6));
        rows->setVerticalSpacing(du.Y(2));
        // Adds one labelled spin box row limited to 0 through kLongestPaddingMinutes. The value is
        // set before the modified connection, so the stored minutes do not count as a change. The
        // accessible name drops the ampersand and the colon, so "Start recording &early by:"
        // becomes "Start recording early by".
        const auto minutes = [&](int row, const QString& text, std::int32_t value) {
            auto* label = new QLabel(text, paddingGroup);
            auto* spin = new QSpinBox(paddingGroup);
            spin->setRange(0, CSfxRecordingOptions::kLongestPaddingMinutes);
            spin->setSuffix(tr(" min"));
            spin->setValue(value);
            spin->setAccessibleName(
                QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
            label->setBuddy(spin);
            rows->addWidget(label, row, 0);
            rows->addWidget(spin, row, 1);
            connect(spin, &QSpinBox::valueChanged, this, &OptionPage::modified);
            return spin;
        };
        m_startEarly =
            minutes(0, tr("Start recording &early by:"), m_recording->m_nStartEarlyMinutes);
        m_endLate = minutes(1, tr("End recording &late by:"), m_recording->m_nEndLateMinutes);
        // An empty stretching third column keeps the labels and spin boxes at their natural widths
        // on the left.
        rows->setColumnStretch(2, 1);
        page->addWidget(paddingGroup);
    }

    auto* optionsGroup = new QGroupBox(tr("Options"), this);
    auto* checks = new QVBoxLayout(optionsGroup);
    checks->setContentsMargins(du.Margins(12, 6, 12, 6));
    checks->setSpacing(du.Y(2));
    // Follows the same pattern as the spin boxes: the state is set first and then connected, and
    // the accessible name has no ampersand.
    const auto box = [&](const QString& text, std::int32_t value) {
        auto* check = new QCheckBox(text, optionsGroup);
        check->setChecked(value != 0);
        check->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        checks->addWidget(check);
        // The state change, not the click: the keyboard and assistive tools tick boxes
        // without one.
        connect(check, &QCheckBox::toggled, this, &OptionPage::modified);
        return check;
    };
    // Top to bottom as the template has them on screen.
    m_showWelcome = box(tr("Show &Welcome Page"), settings.m_bShowWelcome);
    m_autoStart = box(tr("&Start Koravia Scheduler when you log in"), settings.m_bAutoStart);
    m_playChime = box(tr("Play Hourly Chime"), settings.m_bPlayChime);
    m_askOnExit = box(tr("Ask On Exit"), settings.m_bAskOnExit);
    m_saveOnExit = box(tr("Save Window Position On Exit"), settings.m_bSaveOnExit);
    page->addWidget(optionsGroup);
    page->addStretch();

    // The template's order: the start-with-the-session box first, then the offset.
    setTabOrder(m_autoStart, m_offset);
    // From the offset on, the chain is UTC, start early and end late when they exist, then Welcome
    // Page, chime, Ask On Exit and Save Window Position.
    if (m_epgTimesUtc != nullptr) {
        setTabOrder(m_offset, m_epgTimesUtc);
        setTabOrder(m_epgTimesUtc, m_startEarly);
        setTabOrder(m_startEarly, m_endLate);
        setTabOrder(m_endLate, m_showWelcome);
    } else {
        setTabOrder(m_offset, m_showWelcome);
    }
    setTabOrder(m_showWelcome, m_playChime);
    setTabOrder(m_playChime, m_askOnExit);
    setTabOrder(m_askOnExit, m_saveOnExit);
    // Connected last so the initial text is no change; both typing and an arrow step that alters
    // the text reach modified.
    connect(m_offset, &QLineEdit::textChanged, this, &OptionPage::modified);
}

// Only the offset can be invalid. "abc" with UTC unticked shows the message, focuses the field and
// returns false with nothing copied. "abc" with UTC ticked copies everything else and leaves the
// stored offset as it was. "3 hours" stores 3.
bool OptionPage::Save() {
    const auto offset = OffsetText::Parse(m_offset->text().toStdString());
    // A greyed-out offset is not used; it cannot be corrected either, so it is not asked for.
    const bool offsetUnused = m_epgTimesUtc != nullptr && m_epgTimesUtc->isChecked();
    if (!offset && !offsetUnused) {
        m_messages.ShowMessage(tr("Please enter an integer.").toStdString(),
                               IMessageSink::Icon::exclamation);
        m_offset->setFocus(Qt::OtherFocusReason);
        m_offset->selectAll();
        return false;
    }
    if (offset) {
        m_settings.m_nTimeZone = *offset;
    }
    // The records keep these options as the integers 1 or 0.
    m_settings.m_bShowWelcome = m_showWelcome->isChecked() ? 1 : 0;
    m_settings.m_bAutoStart = m_autoStart->isChecked() ? 1 : 0;
    m_settings.m_bPlayChime = m_playChime->isChecked() ? 1 : 0;
    m_settings.m_bAskOnExit = m_askOnExit->isChecked() ? 1 : 0;
    m_settings.m_bSaveOnExit = m_saveOnExit->isChecked() ? 1 : 0;
    if (m_recording != nullptr) {
        // A set m_recording means the constructor built the UTC box and both spin boxes, so these
        // pointers are not null here.
        m_recording->m_bEpgTimesUtc = m_epgTimesUtc->isChecked() ? 1 : 0;
        m_recording->m_nStartEarlyMinutes = m_startEarly->value();
        m_recording->m_nEndLateMinutes = m_endLate->value();
    }
    return true;
}

} // namespace kora
