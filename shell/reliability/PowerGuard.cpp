/*
 * Deals with logind on the system bus. It turns PrepareForSleep and PrepareForShutdown into
 * goingDown and resumed, and takes inhibitor locks. A lock is held as long as its
 * QDBusUnixFileDescriptor is kept, and assigning an empty one closes it. SetDue holds a block lock
 * while a reason is given. TakeDelay holds a delay lock so that a recording can be stopped before
 * sleep or shutdown, and ReleaseDelay lets the machine go.
 */
#include "shell/reliability/PowerGuard.h"

#include <QDBusMessage>

namespace kora {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

PowerGuard::PowerGuard(const QDBusConnection& systemBus, QObject* parent)
    : QObject(parent), m_bus(systemBus) {
    // Without a connection nothing is subscribed, and Inhibit reports that there is no system bus.
    if (m_bus.isConnected()) {
        m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                      SLOT(PrepareForSleep(bool)));
        m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                      SLOT(PrepareForShutdown(bool)));
    }
}

std::optional<QDBusUnixFileDescriptor> PowerGuard::Inhibit(const QString& what, const QString& why,
                                                           const QString& mode) {
    QString failure;
    if (!m_bus.isConnected()) {
        failure = tr("there is no system bus");
    } else {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
        call << what << QString::fromLatin1(kWho) << why << mode;
        // Waits up to 5000 ms; a timeout comes back as an error reply.
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, 5000);
        // A good reply carries exactly one argument, the lock's descriptor.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
            const auto fd = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
            if (fd.isValid()) {
                return fd;
            }
            failure = tr("logind gave no inhibitor");
        } else {
            // The error name stands in when the error has no message.
            failure = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        }
    }
    // Only the first refusal is emitted; these methods never clear the flag.
    if (!m_refusalSaid) {
        m_refusalSaid = true;
        emit refused(failure);
    }
    return std::nullopt;
}

void PowerGuard::SetDue(const std::optional<QString>& reason) {
    if (!reason) {
        m_block = QDBusUnixFileDescriptor(); // closing the descriptor releases it
        m_blockReason.clear();
        return;
    }
    // The same reason with a held lock needs no new lock; another reason takes a new one.
    if (m_block.isValid() && *reason == m_blockReason) {
        return;
    }
    // The new one first, then the old one goes: the machine is never without.
    if (auto taken =
            Inhibit(QStringLiteral("sleep:shutdown:idle"), *reason, QStringLiteral("block"))) {
        // The old descriptor closes only now, after the new lock is held; if Inhibit fails, the
        // old lock and its reason stay.
        m_block = *taken;
        m_blockReason = *reason;
    }
}

void PowerGuard::TakeDelay() {
    // One delay lock at a time.
    if (m_delay.isValid()) {
        return;
    }
    if (auto taken = Inhibit(QStringLiteral("sleep:shutdown"),
                             tr("Stops a recording in progress and saves the schedule"),
                             QStringLiteral("delay"))) {
        m_delay = *taken;
    }
}

void PowerGuard::ReleaseDelay() {
    // logind waits on delay locks, so closing this one lets the pending sleep or shutdown go
    // ahead.
    m_delay = QDBusUnixFileDescriptor();
}

void PowerGuard::PrepareForSleep(bool start) {
    if (start) {
        emit goingDown(true);
    } else {
        // On wake, a delay lock is taken again for the next sleep; TakeDelay does nothing if one
        // is still held.
        TakeDelay();
        emit resumed();
    }
}

void PowerGuard::PrepareForShutdown(bool start) {
    // The shutdown signal with false is ignored, as there is nothing to resume.
    if (start) {
        emit goingDown(false);
    }
}

} // namespace kora
