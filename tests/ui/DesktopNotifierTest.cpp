// Desktop notifications against python3-dbusmock's notification server on a private
// session bus: what is sent, and the action that brings the window to the event.
#include "ui/window/DesktopNotifier.h"

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

namespace kora {
namespace {

const std::string kPython = "/usr/bin/python3";
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kPython.c_str(), X_OK) != 0 ||
            test::RunProcess(kPython, {"-c", "import dbusmock"}).exitCode != 0) {
            GTEST_SKIP() << "python3-dbusmock is not installed";
        }
        bus.Start();
        bus.Spawn(kPython, {"-m", "dbusmock", "--template", "notification_daemon"},
                  bus.Folder().File("notifications.out"));
        connection.emplace(
            QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "notifier-test"));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return connection->interface()->isServiceRegistered(kService).value(); },
            10000));
    }

    void TearDown() override {
        connection.reset();
        QDBusConnection::disconnectFromBus("notifier-test");
    }

    // The Notify calls the server received: their arguments.
    QList<QVariantList> NotifyCalls() {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kMock,
                                                           QStringLiteral("GetMethodCalls"));
        call << QStringLiteral("Notify");
        const QDBusMessage reply = connection->call(call);
        QList<QVariantList> calls;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong time = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> time >> arguments;
            list.endStructure();
            calls << arguments;
        }
        list.endArray();
        return calls;
    }

    void Invoke(uint id, const QString& action) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("EmitSignal"));
        call << kService << QStringLiteral("ActionInvoked") << QStringLiteral("us")
             << QVariant(QVariantList{id, action});
        ASSERT_EQ(connection->call(call).type(), QDBusMessage::ReplyMessage);
    }

    test::PrivateSessionBus bus;
    std::optional<QDBusConnection> connection;
};

TEST_F(DesktopNotifierTest, CriticalWithAnActionThatOpensTheEvent) {
    DesktopNotifier notifier(*connection);
    QSignalSpy opened(&notifier, &DesktopNotifier::openRequested);
    notifier.Notify("Recording missed", "Das Erste \"Tagesschau\" 20:00-20:15", true, "Das Erste",
                    46372.75);
    notifier.Notify("Overlapping recordings", "no event", false, QString(), 0);
    notifier.Notify("Recording failed", "Tuner busy", true, "ZDF", 46372.5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return NotifyCalls().size() == 3; }, 10000));
    const QList<QVariantList> calls = NotifyCalls();

    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    const QVariantList& critical = calls[0];
    ASSERT_EQ(critical.size(), 8);
    EXPECT_EQ(critical[3].toString(), "Recording missed");
    EXPECT_EQ(critical[4].toString(), "Das Erste \"Tagesschau\" 20:00-20:15");
    EXPECT_EQ(critical[5].toStringList().value(0), "default");
    const QVariantMap hints = qdbus_cast<QVariantMap>(critical[6]);
    EXPECT_EQ(hints.value("urgency").toInt(), 2);
    EXPECT_EQ(hints.value("desktop-entry").toString(), "org.koravia.KoraScheduler");
    EXPECT_EQ(critical[7].toInt(), 0) << "a critical notice stays until the user closes it";

    const QVariantList& plain = calls[1];
    EXPECT_TRUE(plain[5].toStringList().isEmpty()) << "nothing to open";
    EXPECT_EQ(qdbus_cast<QVariantMap>(plain[6]).value("urgency").toInt(), 1);

    // The server numbers notifications from 1. Another's number opens nothing, and neither
    // does a notification that was closed. The notifier learns the numbers from the
    // server's answers, and of the closing from its signal: waited for, not timed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.OpenNotices() == 2; }, 10000));
    Invoke(7, "default");
    QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                        QStringLiteral("CloseNotification"));
    close << 1u;
    ASSERT_EQ(connection->call(close).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.OpenNotices() == 1; }, 10000));
    Invoke(1, "default");
    Invoke(3, "default");
    // The signals come in order: once the third has opened its event, the first has been
    // heard too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toString(), "ZDF");
    EXPECT_EQ(opened[0][1].toDouble(), 46372.5);
}

// Without a notification server nothing is shown and nothing fails or waits.
TEST(DesktopNotifierWithoutServer, SaysNothingAndGoesOn) {
    test::PrivateSessionBus bus;
    bus.Start();
    {
        QDBusConnection connection =
            QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "notifier-empty");
        DesktopNotifier notifier(connection);
        QDeadlineTimer deadline(1000);
        notifier.Notify("Recording missed", "body", true, "S", 1);
        EXPECT_FALSE(deadline.hasExpired());
        QTest::qWait(200);
    }
    QDBusConnection::disconnectFromBus("notifier-empty");
}

} // namespace
} // namespace kora
