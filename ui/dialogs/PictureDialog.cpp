/*
 * Paints the named background picture over white, scaled by Artwork to the dialog's current size
 * and pixel ratio, under any child controls.
 */
#include "ui/dialogs/PictureDialog.h"

#include "ui/Artwork.h"

#include <QPainter>

namespace kora {

PictureDialog::PictureDialog(const QString& picture, QWidget* parent)
    : QDialog(parent), m_picture(picture) {
    setAutoFillBackground(false);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
}

void PictureDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // White goes first, so any area the picture leaves uncovered stays white.
    painter.fillRect(rect(), Qt::white);
    painter.drawPixmap(0, 0, Artwork::Background(m_picture, size(), devicePixelRatioF()));
}

} // namespace kora
