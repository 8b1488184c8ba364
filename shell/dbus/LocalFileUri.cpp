// ApplicationAdaptor::LocalPath on its own: it needs Qt Core only, so that tests and the
// fuzzer reach it without the bus.
#include "shell/dbus/ApplicationAdaptor.h"

#include <QByteArray>
#include <QUrl>

namespace kora {

std::optional<std::string> ApplicationAdaptor::LocalPath(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() ||
        (!url.host().isEmpty() && url.host() != "localhost")) {
        return std::nullopt;
    }
    // The bytes of the name, so that a name that is not UTF-8 survives.
    std::string path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    // No file has a relative name or one with a zero byte ("%00"): the system would open
    // another file than the one named.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return path;
}

} // namespace kora
