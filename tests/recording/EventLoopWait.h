#pragma once

#include <functional>

#include <QEventLoop>
#include <QTimer>

namespace kora::test {

// Runs the event loop until `done` or `ms` have passed; whether `done`.
inline bool RunUntil(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done()) {
        loop.exec();
    }
    return done();
}

// Runs the event loop for `ms`, for a test that records a stream for that long.
inline void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
}

} // namespace kora::test
