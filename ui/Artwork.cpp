#include "ui/Artwork.h"

#include <QPainter>
#include <QSvgRenderer>

namespace kora {
namespace {

QPixmap Render(const QString& resource, const QSize& size, qreal ratio) {
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QIcon Artwork::Icon(const QString& name) {
    QIcon icon;
    const QString resource = QStringLiteral(":/kora-ui/icons/") + name + QStringLiteral(".svg");
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        icon.addPixmap(Render(resource, QSize(size, size), 1.0));
    }
    return icon;
}

QPixmap Artwork::Background(const QString& name, const QSize& size, qreal devicePixelRatio) {
    return Render(QStringLiteral(":/kora-ui/") + name + QStringLiteral(".svg"), size,
                  devicePixelRatio);
}

} // namespace kora
