#pragma once

#include <QDBusContext>
#include <QObject>

namespace kora {

// An object the scheduler puts on the bus. Its adaptors carry the interfaces; the call
// in progress (its sender, its reply) is found through this object, on which QtDBus
// sets the context for the calls that its adaptors serve.
class BusObject : public QObject, public QDBusContext {
    Q_OBJECT

public:
    using QObject::QObject;

    // The context of the call an adaptor of `object` is serving now.
    static QDBusContext& ContextOf(QObject* adaptor);
};

} // namespace kora
