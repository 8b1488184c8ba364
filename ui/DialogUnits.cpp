#include "ui/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace kora {

DialogUnits::DialogUnits(const QWidget* widget) {
    const QFontMetrics metrics(widget->font());
    // The average width of the 52 letters, as the templates' measure defines it.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    m_baseY = metrics.height();
}

} // namespace kora
