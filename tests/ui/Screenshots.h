#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace kora::test {

// Saves what a widget shows into the build folder's screenshots/, for a person to look at.
inline void SaveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = QStringLiteral(KORA_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace kora::test
