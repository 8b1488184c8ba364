#pragma once

#include "core/guide/ChannelMatch.h"
#include "ui/guide/GuideLoader.h"
#include "ui/guide/ProgrammeModel.h"

#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace kora {

class IMessageSink;
class IProfile;
class ScheduleEngine;

// The programme guide: the guide channels at the left, at the right the programmes of the
// chosen channel on the chosen day, or, while the search field holds words, every
// programme whose title, sub-title or description holds them. Programmes the schedule
// records are marked, and so are those that would overlap an event of another channel (a
// scheduled one whose event overlaps another too). Today's programmes open at the one on
// now; the chosen programme's description shows below the list. Record (the button, Enter,
// a double click) adds the programme's event through the same import as an event file,
// and says so when the new event overlaps another; Schedule brings the main window back.
//
// The guide is read in the background (GuideLoader) when the window first opens and at
// Reload; until then the window says so and stays usable. Guide channels are matched to
// the recorder's channels by id and name (ChannelMatch); the channel's menu lets the user
// choose another recorder channel, or none, which the settings keep (GuideSettings).
class GuideWindow : public QMainWindow {
    Q_OBJECT

public:
    struct Services {
        ScheduleEngine& engine;
        IProfile& profile;
        IMessageSink& messages;
        // The recorder's channel list, read when the guide is loaded.
        std::function<std::vector<guide::RecorderChannel>()> recorderChannels;
        // Brings the main window with the schedule to the front.
        std::function<void()> showSchedule;
    };
    static constexpr std::size_t kSearchLimit = 500;

    explicit GuideWindow(const Services& services, QWidget* parent = nullptr);

    // Reads the guide files anew (in the background).
    void Reload();
    // Shows and raises the window; the first time, the guide is read.
    void Open();

    bool IsLoading() const { return m_loader.IsLoading(); }
    const LoadedGuide* Guide() const { return m_guide.get(); }
    QListWidget* Channels() const { return m_channels; }
    QTableView* Programmes() const { return m_table; }
    ProgrammeModel& Model() { return m_model; }
    QDateEdit* Day() const { return m_day; }
    QLineEdit* Search() const { return m_search; }
    QAction* RecordAction() const { return m_record; }
    QLabel* Status() const { return m_status; }
    // The chosen programme's title, time and description.
    QPlainTextEdit* Description() const { return m_description; }
    // Chooses the recorder channel of a guide channel (none: not recorded), kept in the
    // settings; what the channel's menu does after asking.
    void CorrectChannel(std::uint32_t channel, std::optional<std::pair<int, int>> numbers);
    // The matching of a guide channel as it stands.
    const guide::ChannelMatch::Result* MatchOf(std::uint32_t channel) const;

public slots:
    // Adds the event of the programme in the current row.
    void Record();

signals:
    // A guide has been read and is shown.
    void guideShown();

private:
    void BuildActions();
    void GuideLoaded(std::shared_ptr<const LoadedGuide> guide);
    void Match();
    void FillChannels();
    void ShowProgrammes();
    void RefreshMarks();
    void ShowStatus();
    void ShowProblems();
    void ChannelMenu(const QPoint& at);
    void ShowDescription();
    // Today's programmes open at the one on now (or the next), other days at the first.
    int FirstRowToShow() const;
    // Today as the scheduler's clock has it.
    QDate Today() const;

    ScheduleEngine& m_engine;
    IProfile& m_profile;
    IMessageSink& m_messages;
    std::function<std::vector<guide::RecorderChannel>()> m_recorderChannelsOf;
    std::function<void()> m_showSchedule;
    GuideLoader m_loader;
    std::shared_ptr<const LoadedGuide> m_guide;
    std::vector<guide::RecorderChannel> m_recorderChannels;
    std::vector<guide::ChannelMatch::Result> m_matches;
    ProgrammeModel m_model;
    QListWidget* m_channels;
    QTableView* m_table;
    QPlainTextEdit* m_description;
    QDateEdit* m_day = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_record = nullptr;
    QLabel* m_status;
    QPushButton* m_problems;
    QString m_found;
    bool m_loadedOnce = false;
};

} // namespace kora
