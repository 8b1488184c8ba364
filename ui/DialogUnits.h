#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace kora {

// The dialog templates' measure: a horizontal unit is a quarter of the dialog font's
// average character width, a vertical unit an eighth of its height. Converting through
// the widget's own font keeps the templates' proportions at any font size and scaling.
class DialogUnits {
public:
    explicit DialogUnits(const QWidget* widget);

    int X(int units) const { return (units * m_baseX + 2) / 4; }
    int Y(int units) const { return (units * m_baseY + 4) / 8; }
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }
    QMargins Margins(int left, int top, int right, int bottom) const {
        return {X(left), Y(top), X(right), Y(bottom)};
    }

private:
    int m_baseX;
    int m_baseY;
};

} // namespace kora
