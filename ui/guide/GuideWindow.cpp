/*
 * Shows a programme guide read in the background: a channel list, and a table of either one day's
 * programmes for the chosen channel or search hits across all channels, with the chosen
 * programme's description. Open starts the first read. GuideLoaded then rematches guide channels
 * to recorder channels, refills the list and marks scheduled programmes. m_matches is indexed by
 * guide channel and read by the model's callback, the list and Record. Record turns a programme
 * into a scheduled event through the engine. The channel menu stores per-channel corrections in
 * the profile, after which the matching, the list and the marks are rebuilt.
 */
#include "ui/guide/GuideWindow.h"

#include "core/IClock.h"
#include "core/IMessageSink.h"
#include "shell/TranslatedText.h"
#include "shell/engine/ScheduleEngine.h"
#include "ui/Artwork.h"
#include "ui/guide/GuideSettings.h"
#include "ui/guide/ProgrammeEvent.h"
#include "ui/window/StartText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace kora {
namespace {

// The first display name, or the channel id when the guide gives none.
QString ChannelName(const guide::GuideChannel& channel) {
    return QString::fromStdString(channel.displayNames.empty() ? channel.id
                                                               : channel.displayNames.front());
}

// The transport stream id and service id joined by a comma: 1234 and 56 give "1234,56".
QString Numbers(int transportStreamId, int serviceId) {
    return QStringLiteral("%1,%2").arg(transportStreamId).arg(serviceId);
}

} // namespace

GuideWindow::GuideWindow(const Services& services, QWidget* parent)
    : QMainWindow(parent), m_engine(services.engine), m_profile(services.profile),
      m_messages(services.messages), m_recorderChannelsOf(services.recorderChannels),
      m_showSchedule(services.showSchedule),
      m_model([this](std::uint32_t channel) -> std::optional<std::pair<int, int>> {
          // The model asks for a channel's recorder numbers through this callback, so it always
          // sees the current m_matches; an unknown or unmatched channel gives nothing.
          const guide::ChannelMatch::Result* match = MatchOf(channel);
          if (match == nullptr || !match->recorder) {
              return std::nullopt;
          }
          return std::make_pair(match->recorder->transportStreamId, match->recorder->serviceId);
      }),
      m_channels(new QListWidget(this)), m_table(new QTableView(this)),
      m_description(new QPlainTextEdit(this)), m_status(new QLabel(this)),
      m_problems(new QPushButton(tr("&Problems..."), this)) {
    setWindowTitle(tr("Programme Guide"));
    setWindowIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    setObjectName(QStringLiteral("guide"));

    m_channels->setAccessibleName(tr("Guide channels"));
    m_channels->setContextMenuPolicy(Qt::CustomContextMenu);
    // Leaves room for about 22 characters of channel name.
    m_channels->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 22);
    m_table->setModel(&m_model);
    m_table->setAccessibleName(tr("Programmes"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Widths set once, not measured over the rows at every keystroke of a search.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Measured on a sample of a long time text, plus three characters of slack.
    m_table->setColumnWidth(ProgrammeModel::time, fontMetrics().horizontalAdvance(
                                                      QStringLiteral("Wed 30 Sep  00:00 – 00:00")) +
                                                      fontMetrics().averageCharWidth() * 3);
    m_table->setColumnWidth(ProgrammeModel::channel, fontMetrics().averageCharWidth() * 18);
    m_table->setColumnWidth(ProgrammeModel::title, fontMetrics().averageCharWidth() * 48);

    m_description->setReadOnly(true);
    m_description->setAccessibleName(tr("Description"));
    m_description->setPlaceholderText(tr("Choose a programme to read its description."));
    auto* programmes = new QSplitter(Qt::Vertical, this);
    programmes->addWidget(m_table);
    programmes->addWidget(m_description);
    programmes->setStretchFactor(0, 1);
    // The description pane starts at about seven lines, under a table of about twenty-four.
    programmes->setSizes({fontMetrics().height() * 24, fontMetrics().height() * 7});
    auto* split = new QSplitter(this);
    split->addWidget(m_channels);
    split->addWidget(programmes);
    split->setStretchFactor(1, 1);
    split->setSizes({m_channels->minimumWidth(), fontMetrics().averageCharWidth() * 128});
    setCentralWidget(split);
    BuildActions();

    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_problems);
    m_problems->hide();
    connect(m_problems, &QPushButton::clicked, this, &GuideWindow::ShowProblems);
    connect(&m_loader, &GuideLoader::loaded, this, &GuideWindow::GuideLoaded);
    connect(m_channels, &QListWidget::currentRowChanged, this, &GuideWindow::ShowProgrammes);
    connect(m_channels, &QListWidget::customContextMenuRequested, this, &GuideWindow::ChannelMenu);
    // Activating a row, by Enter or double-click as the platform does it, records the programme.
    connect(m_table, &QTableView::activated, this, &GuideWindow::Record);
    // A newly chosen programme ends any status message, including a conflict note left by Record.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        statusBar()->clearMessage();
        ShowDescription();
    });
    // A reset drops the current index, so the description is cleared or rebuilt with it.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &GuideWindow::ShowDescription);
    // Marks are recomputed only while the window is shown; Open refreshes them when it is shown
    // again.
    connect(&m_engine, &ScheduleEngine::scheduleChanged, this, [this] {
        if (isVisible()) {
            RefreshMarks();
        }
    });
    resize(fontMetrics().averageCharWidth() * 150, fontMetrics().height() * 36);
    // With no guide and no load yet, this shows that nothing has been read.
    ShowStatus();
}

// Builds the toolbar: day navigation, search, Record, Schedule and Reload. Every change of day
// goes through the date edit, so its dateChanged handler is the one place that clears the search
// and refills the table.
void GuideWindow::BuildActions() {
    QToolBar* bar = addToolBar(tr("Guide"));
    bar->setObjectName(QStringLiteral("guide-toolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* earlier = bar->addAction(tr("◀"));
    earlier->setToolTip(tr("The day before"));
    // Starts on the engine clock's date.
    m_day = new QDateEdit(Today(), this);
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(QStringLiteral("ddd ") + StartText::DateFormat(QLocale()));
    m_day->setAccessibleName(tr("Day"));
    bar->addWidget(m_day);
    QAction* later = bar->addAction(tr("▶"));
    later->setToolTip(tr("The day after"));
    QAction* today = bar->addAction(tr("T&oday"));
    bar->addSeparator();
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Search titles and descriptions"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("Search"));
    m_search->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    bar->addWidget(m_search);
    bar->addSeparator();
    m_record = bar->addAction(tr("&Record"));
    m_record->setStatusTip(tr("Add the selected programme to the schedule"));
    QAction* schedule = bar->addAction(tr("&Schedule"));
    schedule->setStatusTip(tr("Show the schedule"));
    QAction* reload = bar->addAction(tr("Re&load"));
    reload->setStatusTip(tr("Read the guide files again"));

    connect(earlier, &QAction::triggered, this,
            [this] { m_day->setDate(m_day->date().addDays(-1)); });
    connect(later, &QAction::triggered, this, [this] { m_day->setDate(m_day->date().addDays(1)); });
    connect(today, &QAction::triggered, this, [this] { m_day->setDate(Today()); });
    connect(m_day, &QDateEdit::dateChanged, this, [this] {
        // Clearing the search returns the table to the day's listing for the chosen channel.
        m_search->clear();
        ShowProgrammes();
    });
    connect(m_search, &QLineEdit::textChanged, this, &GuideWindow::ShowProgrammes);
    connect(m_record, &QAction::triggered, this, &GuideWindow::Record);
    connect(schedule, &QAction::triggered, this, [this] {
        // The schedule callback is optional; without it, the action does nothing.
        if (m_showSchedule) {
            m_showSchedule();
        }
    });
    connect(reload, &QAction::triggered, this, &GuideWindow::Reload);
}

// The first opening reads the guide. Later ones only refresh the marks, since schedule changes are
// ignored while the window is hidden.
void GuideWindow::Open() {
    show();
    raise();
    activateWindow();
    if (!m_loadedOnce) {
        Reload();
    } else {
        RefreshMarks();
    }
}

void GuideWindow::Reload() {
    // Set before loading, so a later Open does not start a second read.
    m_loadedOnce = true;
    m_loader.Load(GuideSettings::Files(m_profile));
    // IsLoading is already true here, so the status says the guide is being read.
    ShowStatus();
}

// Recorder channels are fetched afresh for each guide. Match must run before FillChannels, which
// indexes m_matches by channel. The failure text comes untranslated from the loader and is
// translated in the loader's context.
void GuideWindow::GuideLoaded(std::shared_ptr<const LoadedGuide> guide) {
    m_guide = std::move(guide);
    m_recorderChannels =
        m_recorderChannelsOf ? m_recorderChannelsOf() : std::vector<guide::RecorderChannel>{};
    m_model.SetGuide(m_guide);
    Match();
    FillChannels();
    RefreshMarks();
    ShowStatus();
    if (!m_guide->failure.empty()) {
        m_messages.ShowMessage(
            QCoreApplication::translate("kora::GuideLoader", m_guide->failure.c_str())
                .toStdString(),
            IMessageSink::Icon::exclamation);
    }
    emit guideShown();
}

void GuideWindow::Match() {
    if (!m_guide) {
        return;
    }
    // The ids are needed only to look up this guide's corrections in the profile.
    std::vector<std::string> ids;
    for (const guide::GuideChannel& channel : m_guide->guide.Channels()) {
        ids.push_back(channel.id);
    }
    m_matches = guide::ChannelMatch::Match(m_guide->guide.Channels(), m_recorderChannels,
                                           GuideSettings::Corrections(m_profile, ids));
}

const guide::ChannelMatch::Result* GuideWindow::MatchOf(std::uint32_t channel) const {
    // Null before the first match, and for any channel past the matched ones.
    return channel < m_matches.size() ? &m_matches[channel] : nullptr;
}

void GuideWindow::FillChannels() {
    // The row is kept across a refill and clamped to the new list: row 5 of a list now 3 long
    // becomes row 2, and an empty list gives -1, no row.
    const int current = std::max(m_channels->currentRow(), 0);
    // Blocked so that clearing and refilling do not run ShowProgrammes for each row change; it
    // runs once at the end instead.
    const QSignalBlocker quiet(m_channels);
    m_channels->clear();
    const auto& channels = m_guide->guide.Channels();
    for (std::size_t i = 0; i < channels.size(); ++i) {
        auto* item = new QListWidgetItem(ChannelName(channels[i]), m_channels);
        const guide::ChannelMatch::Result& match = m_matches[i];
        if (match.recorder) {
            item->setToolTip(
                tr("Recorded from %1 (%2)")
                    .arg(QString::fromStdString(match.recorder->name),
                         Numbers(match.recorder->transportStreamId, match.recorder->serviceId)));
        } else {
            // Unmatched channels are drawn in the disabled text colour. Their tool tip tells a
            // chosen "not recorded" apart from a channel that no name matched.
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
            item->setToolTip(match.how == guide::ChannelMatch::How::NotRecorded
                                 ? tr("Not recorded (your choice)")
                                 : tr("The recorder has no channel of this name: choose one "
                                      "with Recorder Channel... in this channel's menu"));
        }
    }
    m_channels->setCurrentRow(std::min(current, m_channels->count() - 1));
    ShowProgrammes();
}

// A non-empty search lists hits from the whole guide, capped at kSearchLimit. Otherwise the table
// lists the current channel's programmes from local midnight of the chosen day to the next
// midnight, in seconds since the epoch. Rows are indices into the guide's programmes.
void GuideWindow::ShowProgrammes() {
    if (!m_guide) {
        m_model.SetRows({});
        return;
    }
    const QString words = m_search->text().trimmed();
    std::vector<std::uint32_t> rows;
    if (!words.isEmpty()) {
        rows = m_guide->search.Find(words.toStdString(), kSearchLimit);
        // Find returns at most kSearchLimit rows, so reaching the cap means there may be more, and
        // the text says only "the first".
        m_found = rows.size() >= kSearchLimit
                      ? tr("The first %1 programmes found").arg(kSearchLimit)
                      : tr("%n programme(s) found", nullptr, static_cast<int>(rows.size()));
    } else {
        m_found.clear();
        const int channel = m_channels->currentRow();
        if (channel >= 0) {
            const QDate day = m_day->date();
            const std::int64_t from = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
            const std::int64_t to = QDateTime(day.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
            for (const guide::Programme& programme :
                 m_guide->guide.ProgrammesBetween(static_cast<std::uint32_t>(channel), from, to)) {
                rows.push_back(static_cast<std::uint32_t>(m_guide->guide.IndexOf(programme)));
            }
        }
    }
    // The channel column is shown only for search hits, which mix channels.
    m_table->setColumnHidden(ProgrammeModel::channel, words.isEmpty());
    m_model.SetRows(std::move(rows));
    // When there are rows, one is selected and scrolled to the top of the table.
    if (m_model.rowCount() > 0) {
        const int row = FirstRowToShow();
        m_table->selectRow(row);
        m_table->scrollTo(m_model.index(row, 0), QAbstractItemView::PositionAtTop);
    }
    ShowStatus();
}

QDate GuideWindow::Today() const {
    // The engine clock's time in milliseconds, taken as a local date.
    return QDateTime::fromMSecsSinceEpoch(m_engine.Clock().NowMilliseconds()).date();
}

int GuideWindow::FirstRowToShow() const {
    // Only today's listing without a search opens at the present; any other day, and every search,
    // starts at the top.
    if (!m_search->text().trimmed().isEmpty() || m_day->date() != Today()) {
        return 0;
    }
    // Programme times are in seconds and the clock in milliseconds. At 20:15, a programme from
    // 20:00 to 21:00 has not stopped and is the row shown; one ending exactly at 20:15 is passed
    // over.
    const std::int64_t now = m_engine.Clock().NowMilliseconds() / 1000;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (const guide::Programme* programme = m_model.ProgrammeAt(row);
            programme != nullptr && programme->stop > now) {
            return row;
        }
    }
    return std::max(m_model.rowCount() - 1, 0); // all over: the last of the day
}

void GuideWindow::ShowDescription() {
    // With no current index, ProgrammeAt is given -1.
    const int row = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
    const guide::Programme* programme = m_model.ProgrammeAt(row);
    if (programme == nullptr) {
        m_description->clear();
        return;
    }
    // The title goes on the first line, then time and channel, then the mark after a dash when
    // there is one, and the description after a blank line.
    QString text =
        m_model.data(m_model.index(row, ProgrammeModel::title), Qt::DisplayRole).toString() +
        QLatin1Char('\n') +
        m_model.data(m_model.index(row, ProgrammeModel::time), Qt::DisplayRole).toString() +
        QStringLiteral(", ") + ChannelName(m_guide->guide.Channels()[programme->channel]);
    const QString mark =
        m_model.data(m_model.index(row, ProgrammeModel::mark), Qt::DisplayRole).toString();
    if (!mark.isEmpty()) {
        text += QStringLiteral(" \u2014 ") + mark;
    }
    if (!programme->description.empty()) {
        text += QStringLiteral("\n\n") + QString::fromStdString(programme->description);
    }
    m_description->setPlainText(text);
}

void GuideWindow::RefreshMarks() {
    // Marks are worked out from the events as they will stand, together with the engine's time
    // padding.
    m_model.SetMarks(ProgrammeMarks(m_engine.EventsAsTheyWillStand(), m_engine.TimePadding()));
}

// The first case that applies wins: reading, no guide, no files, then the counts. The counts are
// prefixed by the search note, as in "12 programmes found (3400 programmes, 40 channels)".
void GuideWindow::ShowStatus() {
    QString text;
    if (m_loader.IsLoading()) {
        text = tr("Reading the programme guide...");
    } else if (!m_guide) {
        text = tr("No programme guide read yet.");
    } else if (m_guide->files.empty()) {
        text = tr("No guide files: put XMLTV files into %1 or name them in the settings.")
                   .arg(QString::fromStdString(GuideSettings::Folder()));
    } else {
        text =
            tr("%n programme(s)", nullptr, static_cast<int>(m_guide->guide.Programmes().size())) +
            QStringLiteral(", ") +
            tr("%n channel(s)", nullptr, static_cast<int>(m_guide->guide.Channels().size()));
        if (!m_found.isEmpty()) {
            text = m_found + QStringLiteral(" (") + text + QLatin1Char(')');
        }
    }
    m_status->setText(text);
    const std::size_t problems = m_guide ? m_guide->guide.Problems().size() : 0;
    // Hidden during a read, while the problems still belong to the previous guide.
    m_problems->setVisible(problems > 0 && !m_loader.IsLoading());
    m_problems->setText(
        tr("%n problem(s) in the guide files...", nullptr, static_cast<int>(problems)));
}

void GuideWindow::ShowProblems() {
    if (!m_guide) {
        return;
    }
    // Gives one line per problem, "file:line: Reason", leaving out the line number when it is not
    // positive.
    QString lines;
    for (const guide::GuideProblem& problem : m_guide->guide.Problems()) {
        lines += QString::fromStdString(problem.file);
        if (problem.line > 0) {
            lines += QLatin1Char(':') + QString::number(problem.line);
        }
        QString reason = QString::fromStdString(TranslatedText(problem.reason));
        if (!reason.isEmpty()) {
            reason[0] = reason[0].toUpper(); // a reason begins in lower case within a sentence
        }
        lines += QStringLiteral(": ") + reason + QLatin1Char('\n');
    }
    // The summary stays short; the problem lines go into the box's details.
    QMessageBox box(QMessageBox::Warning, tr("Programme Guide"),
                    tr("Some of the guide could not be read; the rest is shown."), QMessageBox::Ok,
                    this);
    box.setDetailedText(lines);
    box.exec();
}

void GuideWindow::Record() {
    // Runs from the Record action and from row activation alike, on the current row; with none,
    // nothing happens.
    const int row = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
    const guide::Programme* programme = m_model.ProgrammeAt(row);
    if (programme == nullptr) {
        return;
    }
    const guide::ChannelMatch::Result* match = MatchOf(programme->channel);
    const QString channelName = ChannelName(m_guide->guide.Channels()[programme->channel]);
    // An unmatched channel, including one set to not recorded, cannot be recorded; the message
    // points to the channel menu.
    if (match == nullptr || !match->recorder) {
        m_messages.ShowMessage(
            tr("The recorder has no channel for %1. Choose one with Recorder Channel... in "
               "the channel's menu.")
                .arg(channelName)
                .toStdString(),
            IMessageSink::Icon::exclamation);
        return;
    }
    // The recorder's channel name is preferred as the station; the guide's name is used when the
    // recorder's is empty.
    const std::string station =
        match->recorder->name.empty() ? channelName.toStdString() : match->recorder->name;
    CKoraSchedulerDoc& doc = m_engine.Document();
    // Times are converted with the document's import offset and UTC setting.
    const auto event = ProgrammeEvent::Of(*programme, station, match->recorder->transportStreamId,
                                          match->recorder->serviceId, doc.ImportOffsetHours(),
                                          doc.ImportTimesUtc());
    // When no event can be made from the programme, nothing is added and nothing is said.
    if (!event) {
        return;
    }
    const ScheduleEngine::NewEventOutcome outcome = m_engine.AddNewEvent(*event);
    // Any outcome other than added is reported with the engine's own message.
    if (outcome.kind != ScheduleEngine::NewEventOutcome::added) {
        m_messages.Show(outcome.message, IMessageSink::Icon::exclamation);
        return;
    }
    RefreshMarks();
    const QString added = QString::fromStdString(TranslatedText(outcome.message));
    // Marks recomputed after the add tell whether the new recording's time overlaps another
    // scheduled event.
    const ProgrammeMarks::Result mark =
        ProgrammeMarks(m_engine.EventsAsTheyWillStand(), m_engine.TimePadding())
            .Of(std::make_pair(match->recorder->transportStreamId, match->recorder->serviceId),
                programme->start, programme->stop);
    if (mark.mark == ProgrammeMarks::Mark::scheduledConflict) {
        // Said where the user looks, and kept until another programme is chosen.
        statusBar()->showMessage(
            tr("%1 It overlaps %2: the recorder records one station at a time.")
                .arg(added, QString::fromStdString(mark.with)));
    } else {
        // A plain confirmation goes away after five seconds.
        statusBar()->showMessage(added, 5000);
    }
    ShowDescription();
}

void GuideWindow::CorrectChannel(std::uint32_t channel,
                                 std::optional<std::pair<int, int>> numbers) {
    // Ignored without a guide, or for a channel the guide does not have.
    if (!m_guide || channel >= m_guide->guide.Channels().size()) {
        return;
    }
    const std::string& id = m_guide->guide.Channels()[channel].id;
    // No numbers are stored as "0,0", which the settings treat as not recorded.
    GuideSettings::SetCorrection(m_profile, id, numbers.value_or(std::make_pair(0, 0)));
    Match();
    FillChannels();
    RefreshMarks();
}

void GuideWindow::ChannelMenu(const QPoint& at) {
    // The menu applies to the row under the pointer, which need not be the current row.
    const int row = m_channels->indexAt(at).row();
    if (!m_guide || row < 0) {
        return;
    }
    QMenu menu(this);
    QAction* choose = menu.addAction(tr("&Recorder Channel..."));
    QAction* byName = menu.addAction(tr("&Match by Name"));
    QAction* chosen = menu.exec(m_channels->viewport()->mapToGlobal(at));
    const auto channel = static_cast<std::uint32_t>(row);
    if (chosen == byName) {
        // Removing the correction lets the channel be matched by name again.
        GuideSettings::RemoveCorrection(m_profile, m_guide->guide.Channels()[channel].id);
        Match();
        FillChannels();
        RefreshMarks();
    } else if (chosen == choose) {
        // Item 0 is "Not recorded"; item i is recorder channel i - 1.
        QStringList items{tr("Not recorded")};
        for (const guide::RecorderChannel& recorder : m_recorderChannels) {
            items << QStringLiteral("%1  (%2)")
                         .arg(QString::fromStdString(recorder.name),
                              Numbers(recorder.transportStreamId, recorder.serviceId));
        }
        bool ok = false;
        const QString picked = QInputDialog::getItem(
            this, tr("Recorder Channel"),
            tr("Record %1 from:").arg(ChannelName(m_guide->guide.Channels()[channel])), items, 0,
            false, &ok);
        if (!ok) {
            return;
        }
        // An index of 0, or -1 when the text is not in the list, stores "not recorded". Identical
        // entries share name and numbers, so the first one found gives the same result.
        const auto index = items.indexOf(picked);
        if (index <= 0) {
            CorrectChannel(channel, std::nullopt);
        } else {
            const guide::RecorderChannel& recorder =
                m_recorderChannels[static_cast<std::size_t>(index) - 1];
            CorrectChannel(channel, std::make_pair(recorder.transportStreamId, recorder.serviceId));
        }
    }
}

} // namespace kora
