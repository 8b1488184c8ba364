#pragma once

#include <QObject>

namespace kora {

class CSfxSettings;
class EventListView;
class IMessageSink;
class MainWindow;
class ScheduleEngine;

// The list's commands, each a small piece on its own: Create (the New Event dialog), Change (also
// the double click), Delete, Select All, Preview, Turn Off, Close, Open and Options. Every change
// of the schedule goes through the engine, which carries it out after a wait for the recorder. The
// commands that act on events are enabled while rows are selected.
class ListCommands : public QObject {
    Q_OBJECT

public:
    ListCommands(ScheduleEngine& engine, MainWindow& window, IMessageSink& messages,
                 QObject* parent = nullptr);

    void Create();
    void Change();
    void Delete();
    void SelectAll();
    void Preview();
    void TurnOff();
    void Close();
    void Open();
    void Options();
    // Enables the commands that need selected rows.
    void UpdateEnabled();

private:
    ScheduleEngine& m_engine;
    MainWindow& m_window;
    EventListView& m_list;
    IMessageSink& m_messages;
};

} // namespace kora
