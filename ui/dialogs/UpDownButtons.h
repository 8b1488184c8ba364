#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kora {

// The up-down control beside the offset field: its arrows (and the Up and Down keys in
// the field) step the number in the field by one within a range; a number typed
// outside the range stays as typed until an arrow is used, which brings it into range.
class UpDownButtons : public QWidget {
    Q_OBJECT

public:
    UpDownButtons(QLineEdit* buddy, int lowest, int highest, QWidget* parent = nullptr);

    void Step(int by);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy;
    int m_lowest;
    int m_highest;
    int m_position = 0; // used when the field holds no number
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace kora
