// The yardstick for the scheduler's start-up with windows: a bare Qt Widgets program that
// shows a main window with a menu, a toolbar, a table and a status bar, and ends as soon
// as the window has been painted once.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

class Window : public QMainWindow {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QMainWindow::event(event);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.menuBar()->addMenu(QStringLiteral("&Event"))->addAction(QStringLiteral("E&xit"));
    window.addToolBar(QStringLiteral("Toolbar"))->addAction(QStringLiteral("Create Event"));
    window.setCentralWidget(new QTableView);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(720, 420);
    window.show();
    return app.exec();
}
