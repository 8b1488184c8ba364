// The test's hands on the real program: KoraScheduler with its windows, run in this
// process exactly as the executable runs it, plus a watcher that acts as a user and as
// the session would. Told by the environment:
//   KORA_PROBE_MOVE=x,y      move the main window there once it shows
//   KORA_PROBE_OPEN=command  then choose a command: create, about, options, exit, change,
//                            guide
//                            (change and turnoff-exit mark the first row first;
//                            turnoff-exit turns it off and chooses Exit at once)
//   KORA_PROBE_EDIT=1        change the first choice of an open dialog before the signal
//   KORA_PROBE_SIGNALS=n     raise SIGTERM n times (default 1) once a modal window is open
//   KORA_PROBE_FSIZE=bytes   no file can grow beyond this (writes fail as on a full disk)
//   KORA_PROBE_QUIET_MS=ms   when no modal window opens this long after the main window
//                            shows, raise the signal anyway ("probe: modal none"), after
//                            naming the warnings the status bar keeps ("probe: warning")
// It tells on standard error which modal window was open when it raised the signal:
// "probe: modal <class> <title>".
#include "shell/ProgramMain.h"
#include "ui/window/EventListView.h"
#include "ui/window/WindowsFrontEnd.h"

#include <csignal>
#include <iostream>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

namespace {

QMainWindow* ShownMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window != nullptr && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QAction* Command(QMainWindow* window, const QString& prefix) {
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text().remove(QLatin1Char('&')).startsWith(prefix)) {
            return action;
        }
    }
    std::cerr << "probe: no command " << prefix.toStdString() << "\n";
    return nullptr;
}

class Probe : public QObject {
public:
    explicit Probe(QObject* parent) : QObject(parent) {
        connect(&m_timer, &QTimer::timeout, this, &Probe::Look);
        m_timer.start(20);
    }

private:
    void Look() {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            Signal(modal);
            return;
        }
        QMainWindow* window = ShownMainWindow();
        if (window == nullptr) {
            return;
        }
        if (m_chosen) {
            const int quiet = qEnvironmentVariableIntValue("KORA_PROBE_QUIET_MS");
            if (quiet > 0 && m_shown.elapsed() > quiet) {
                for (QWidget* warning : window->findChildren<QWidget*>("lastingWarning")) {
                    std::cerr << "probe: warning "
                              << warning->property("text").toString().toStdString() << "\n";
                }
                Signal(nullptr);
            }
            return;
        }
        m_chosen = true;
        m_shown.start();
        const QStringList at = qEnvironmentVariable("KORA_PROBE_MOVE").split(QLatin1Char(','));
        if (at.size() == 2) {
            window->move(at[0].toInt(), at[1].toInt());
        }
        // Later, from the event loop: the command may open a window of its own.
        QTimer::singleShot(0, window, [window] { Choose(window); });
    }

    static void Choose(QMainWindow* window) {
        const QString open = qEnvironmentVariable("KORA_PROBE_OPEN");
        const struct {
            const char* name;
            const char* prefix;
        } commands[] = {{"create", "Create..."},        {"about", "About Koravia Scheduler"},
                        {"options", "Options..."},      {"exit", "Exit"},
                        {"change", "Change Event..."},  {"turnoff-exit", "Turn Off"},
                        {"guide", "Programme Guide..."}};
        for (const auto& command : commands) {
            if (open != QLatin1String(command.name)) {
                continue;
            }
            if (open == QLatin1String("change") || open == QLatin1String("turnoff-exit")) {
                window->findChild<kora::EventListView*>()->MarkRow(0);
            }
            if (QAction* action = Command(window, QString::fromLatin1(command.prefix))) {
                action->trigger();
            }
            if (open == QLatin1String("turnoff-exit")) {
                if (QAction* exit = Command(window, QStringLiteral("Exit"))) {
                    exit->trigger();
                }
            }
        }
    }

    void Signal(QWidget* modal) {
        m_timer.stop();
        if (modal == nullptr) {
            std::cerr << "probe: modal none" << std::endl;
        } else if (qEnvironmentVariableIntValue("KORA_PROBE_EDIT") != 0 &&
                   qobject_cast<QDialog*>(modal)) {
            if (auto* choice = modal->findChild<QComboBox*>()) {
                choice->setCurrentIndex((choice->currentIndex() + 1) % choice->count());
            }
        }
        if (modal != nullptr) {
            std::cerr << "probe: modal " << modal->metaObject()->className() << " "
                      << modal->windowTitle().toStdString() << std::endl;
        }
        const int count = qEnvironmentVariableIsSet("KORA_PROBE_SIGNALS")
                              ? qEnvironmentVariableIntValue("KORA_PROBE_SIGNALS")
                              : 1;
        for (int i = 0; i < count; ++i) {
            std::raise(SIGTERM);
        }
    }

    QTimer m_timer;
    QElapsedTimer m_shown;
    bool m_chosen = false;
};

void StartProbe() {
    new Probe(QCoreApplication::instance()); // goes with the application
}

} // namespace

int main(int argc, char** argv) {
    if (const int limit = qEnvironmentVariableIntValue("KORA_PROBE_FSIZE"); limit > 0) {
        std::signal(SIGXFSZ, SIG_IGN); // an over-long write fails with EFBIG instead
        const rlimit bytes{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        setrlimit(RLIMIT_FSIZE, &bytes);
    }
    qAddPreRoutine(StartProbe);
    return kora::ProgramMain::Run(argc, argv, [] {
        return std::unique_ptr<kora::IFrontEnd>(std::make_unique<kora::WindowsFrontEnd>());
    });
}
