#pragma once

namespace kora {

// The window's commands, by the menus, toolbar, context menu and keys that carry them.
enum class Command {
    create,
    closeWindow,
    exit,
    change,
    deleteEvent,
    selectAll,
    toolbar,
    statusBar,
    preview,
    turnOff,
    adjustDateTime,
    options,
    about,
    openWindow,
    guide,
    newSchedule,
    openSchedule,
    saveSchedule,
};

} // namespace kora
