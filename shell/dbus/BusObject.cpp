#include "shell/dbus/BusObject.h"

namespace kora {

QDBusContext& BusObject::ContextOf(QObject* adaptor) {
    return *static_cast<BusObject*>(adaptor->parent());
}

} // namespace kora
