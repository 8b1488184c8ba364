#pragma once

#include <QObject>

class QSocketNotifier;

namespace kora {

// SIGTERM, SIGINT and SIGHUP (the session or the service manager ending the scheduler)
// as a Qt signal on the main thread. The handler only writes the signal's number to a
// socket pair; nothing of Qt runs inside it. Once the watcher is gone these signals are
// ignored: the program is ending already.
class SignalWatcher : public QObject {
    Q_OBJECT

public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

signals:
    void ending(int signalNumber);

private:
    void Read();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kora
