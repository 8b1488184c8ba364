#include "ui/Artwork.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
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

// An icon drawn from its SVG at the size asked for, when it is asked for (start-up draws
// nothing it does not show), and kept for the next time.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString resource) : m_resource(std::move(resource)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const QString key = m_resource + QLatin1Char('@') + QString::number(size.width()) +
                            QLatin1Char('x') + QString::number(size.height()) + QLatin1Char('/') +
                            QString::number(static_cast<int>(mode));
        QPixmap image;
        if (!QPixmapCache::find(key, &image)) {
            image = Render(m_resource, size, 1.0);
            if (mode == QIcon::Disabled) {
                QStyleOption option;
                image = qApp->style() != nullptr
                            ? qApp->style()->generatedIconPixmap(mode, image, &option)
                            : image;
            }
            QPixmapCache::insert(key, image);
        }
        return image;
    }

    QIconEngine* clone() const override { return new SvgIconEngine(m_resource); }

private:
    QString m_resource;
};

QIcon Artwork::Icon(const QString& name) {
    return QIcon(new SvgIconEngine(QStringLiteral(":/kora-ui/icons/") + name + QStringLiteral(".svg")));
}

QPixmap Artwork::Background(const QString& name, const QSize& size, qreal devicePixelRatio) {
    return Render(QStringLiteral(":/kora-ui/") + name + QStringLiteral(".svg"), size,
                  devicePixelRatio);
}

} // namespace kora
