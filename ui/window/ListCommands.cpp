/*
 * Connects the window's actions and the list's signals to the list commands. Handlers that alter
 * the schedule capture EventHandles, not raw pointers, and give ScheduleEngine::ChangeSchedule a
 * lambda that runs against the document after the engine's wait. The lambda looks each handle up
 * again and refreshes the views only when something changed. Change also holds an
 * EventRemovalWatch while its dialog is open. UpdateEnabled runs on each selection change to gate
 * the event commands.
 */
#include "ui/window/ListCommands.h"

#include "core/IMessageSink.h"
#include "shell/engine/ScheduleEngine.h"
#include "ui/dialogs/ChangeEventDialog.h"
#include "ui/dialogs/NewEventDialog.h"
#include "ui/dialogs/OptionsSheet.h"
#include "ui/window/EventHandle.h"
#include "ui/window/EventListView.h"
#include "ui/window/EventRemovalWatch.h"
#include "ui/window/MainWindow.h"
#include "ui/window/RecorderChannels.h"

#include <algorithm>

#include <QMenu>

namespace kora {

ListCommands::ListCommands(ScheduleEngine& engine, MainWindow& window, IMessageSink& messages,
                           QObject* parent)
    : QObject(parent), m_engine(engine), m_window(window), m_list(*window.List()),
      m_messages(messages) {
    // Binds a command's shared action to a handler that takes no arguments.
    const auto bind = [this](Command command, void (ListCommands::*handler)()) {
        connect(m_window.Action(command), &QAction::triggered, this, handler);
    };
    bind(Command::create, &ListCommands::Create);
    bind(Command::change, &ListCommands::Change);
    bind(Command::deleteEvent, &ListCommands::Delete);
    bind(Command::selectAll, &ListCommands::SelectAll);
    bind(Command::preview, &ListCommands::Preview);
    bind(Command::turnOff, &ListCommands::TurnOff);
    bind(Command::closeWindow, &ListCommands::Close);
    bind(Command::openWindow, &ListCommands::Open);
    bind(Command::options, &ListCommands::Options);
    // A double click anywhere in the list is Change, whatever it hit.
    connect(&m_list, &EventListView::doubleClickedAnywhere, this, &ListCommands::Change);
    connect(&m_list, &EventListView::contextMenuAt, this,
            [this](const QPoint& at) { m_window.ContextMenu()->exec(at); });
    connect(&m_list, &EventListView::selectedEventsChanged, this, &ListCommands::UpdateEnabled);
    // Run once now so the event commands start matching the list's initial selection.
    UpdateEnabled();
}

void ListCommands::UpdateEnabled() {
    const bool selected = m_list.SelectedCount() > 0;
    // Close acts on the window, not on an event: it is always there.
    for (const Command command :
         {Command::change, Command::preview, Command::deleteEvent, Command::turnOff}) {
        m_window.Action(command)->setEnabled(selected);
    }
}

void ListCommands::Create() {
    CKoraSchedulerDoc& doc = m_engine.Document();
    // The dialog gets the document's import offset and UTC setting as its time rule.
    const NewEventDialog::TimeRule rule{doc.ImportOffsetHours(), doc.ImportTimesUtc()};
    NewEventDialog dialog(
        RecorderChannels::Load(), rule,
        [this](const NewEvent& event) {
            // The dialog calls back for each add it attempts; the engine's outcome tells it
            // whether the event went in and which message to show.
            const ScheduleEngine::NewEventOutcome outcome = m_engine.AddNewEvent(event);
            return NewEventDialog::Added{outcome.kind == ScheduleEngine::NewEventOutcome::added,
                                         outcome.message};
        },
        m_messages, &m_window);
    dialog.exec();
}

void ListCommands::Change() {
    const CItem* item = m_list.MarkedEvent();
    if (item == nullptr) {
        return;
    }
    ChangeEventDialog dialog(*item, m_messages);
    // A cancel request may remove the event while the dialog is open (its loop serves the
    // bus): the dialog then says so at OK. The edited copy is applied through a handle, so
    // an event gone meanwhile is simply not found.
    const EventRemovalWatch watch(m_engine.Document(), item, [&dialog] { dialog.EventRemoved(); });
    const EventHandle handle(*item);
    if (dialog.exec() == QDialog::Accepted) {
        // The edited copy is taken now, while the dialog exists, and moved into the lambda, which
        // may run after Change has returned.
        m_engine.ChangeSchedule([handle, edited = dialog.Edited()](CKoraSchedulerDoc& doc) {
            const CItem* event = handle.In(doc);
            if (event != nullptr && doc.ReplaceEvent(event, edited)) {
                doc.UpdateAllViews();
            }
        });
    }
}

void ListCommands::Delete() {
    const std::vector<const CItem*> selected = m_list.SelectedEvents();
    if (selected.empty()) {
        return;
    }
    // By identity, without a question; one refresh at the end; nothing to the recorder.
    std::vector<EventHandle> handles;
    // Handles are taken now, while the selected pointers are known to be in the schedule.
    for (const CItem* item : selected) {
        handles.emplace_back(*item);
    }
    m_engine.ChangeSchedule([handles](CKoraSchedulerDoc& doc) {
        bool removed = false;
        for (const EventHandle& handle : handles) {
            const CItem* event = handle.In(doc);
            // The removal is evaluated before `|| removed`, so every handle is tried even after an
            // earlier one succeeded.
            removed = (event != nullptr && doc.RemoveEvent(event)) || removed;
        }
        if (removed) {
            doc.UpdateAllViews();
        }
    });
}

void ListCommands::SelectAll() {
    m_list.SelectAllRows();
}

void ListCommands::Preview() {
    if (const CItem* item = m_list.MarkedEvent()) {
        // Preview acts on the marked event at once, not through ChangeSchedule.
        m_engine.Preview(*item);
    }
}

void ListCommands::TurnOff() {
    const CItem* marked = m_list.MarkedEvent();
    if (marked == nullptr) {
        return;
    }
    // Only the marked row is turned off, not every selected row.
    m_engine.ChangeSchedule([handle = EventHandle(*marked)](CKoraSchedulerDoc& doc) {
        const CItem* event = handle.In(doc);
        if (event != nullptr && doc.SetStatus(event, EventStatus::off)) {
            doc.UpdateAllViews();
        }
    });
}

void ListCommands::Close() {
    // The window's closeEvent turns this close into hiding to the tray.
    m_window.close();
}

void ListCommands::Open() {
    // Restores the window minimized or not, as it was hidden, then raises and activates it.
    m_window.BringToFront();
}

void ListCommands::Options() {
    OptionsSheet sheet(m_engine.Options(), m_messages, &m_engine.RecordingOptions());
    sheet.exec();
}

} // namespace kora
