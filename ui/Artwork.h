#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kora {

// The program's pictures, drawn from its own SVG files at the size and pixel density
// they are shown at (so they stay sharp at any scaling).
class Artwork {
public:
    // "org.koravia.KoraScheduler", "kora-event", "kora-event-off", "kora-event-active",
    // "application-x-tvpi".
    static QIcon Icon(const QString& name);
    // "welcome" or "change-event", filling `size` (logical pixels) at `devicePixelRatio`.
    static QPixmap Background(const QString& name, const QSize& size, qreal devicePixelRatio);
};

} // namespace kora
