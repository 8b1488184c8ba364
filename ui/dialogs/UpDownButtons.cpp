/*
 * Steps the number in a line edit by one within lowest and highest. The steps come from two
 * auto-repeating arrow buttons, or from the Up and Down keys caught by an event filter on that
 * line edit. Each step reads the field through OffsetText, so the field and the arrows agree on
 * the number shown.
 */
#include "ui/dialogs/UpDownButtons.h"

#include "ui/dialogs/OffsetText.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kora {

UpDownButtons::UpDownButtons(QLineEdit* buddy, int lowest, int highest, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_lowest(lowest), m_highest(highest),
      m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        // The arrows never take the focus, so the field keeps the caret while they are clicked or
        // held.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        button->setAccessibleName(button == m_up ? tr("One hour more") : tr("One hour less"));
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    m_buddy->installEventFilter(this);
    setAccessibleName(tr("EPG time offset up and down"));
}

void UpDownButtons::Step(int by) {
    const auto typed = OffsetText::Parse(m_buddy->text().toStdString());
    // A typed number is clamped before the step, and a field with no number starts from the last
    // stepped value. With the range -12 to 12, "15" stepped up gives 12, and "abc" stepped down
    // from the initial 0 gives -1.
    const int current = std::clamp(typed.value_or(m_position), m_lowest, m_highest);
    m_position = std::clamp(current + by, m_lowest, m_highest);
    const QString text = QString::number(m_position);
    // At a limit the text is left alone, so neither textChanged nor the page's modified is
    // emitted.
    if (m_buddy->text() != text) {
        m_buddy->setText(text);
    }
}

bool UpDownButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // The key is consumed, so the line edit never handles Up or Down itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kora
