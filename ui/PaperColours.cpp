/*
 * Recolours one control's palette: black text on white backgrounds in the active and inactive
 * groups, grey text when disabled, then sets the palette back on the control. Every group and role
 * not set here keeps the theme's colour.
 */
#include "ui/PaperColours.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>

namespace kora {

void PaperColours::Apply(QWidget* control) {
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::Button, Qt::white);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
    control->setPalette(palette);
}

} // namespace kora
