/*
 * Lays the Welcome page's two texts, its check box and its OK button over the welcome picture, and
 * keeps the check box's state when the dialog is accepted. Every control gets the paper colours to
 * sit on the picture's white area. reject is not overridden, so any other way of closing leaves
 * DontShow at 0.
 */
#include "ui/dialogs/WelcomeDialog.h"

#include "ui/Artwork.h"
#include "ui/DialogUnits.h"
#include "ui/PaperColours.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kora {

WelcomeDialog::WelcomeDialog(QWidget* parent) : PictureDialog(QStringLiteral("welcome"), parent) {
    setWindowTitle(tr("Welcome"));
    setWindowIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    const DialogUnits du(this);
    // Makes word-wrapping labels, so the width given below decides where the texts break.
    const auto text = [this](const QString& words) {
        auto* label = new QLabel(words, this);
        label->setWordWrap(true);
        PaperColours::Apply(label);
        return label;
    };
    auto* first = text(tr("With Koravia Scheduler you can record your favorite shows and movies. "
                          "Koravia Scheduler integrates with Cinevo and allows you to schedule "
                          "events with a mouse click."));
    auto* second = text(tr("Koravia needs not to be running, it is started for you in time. An "
                           "hourly chime helps to keep track of time."));
    m_check = new QCheckBox(tr("Do not show this page again"), this);
    m_check->setAccessibleName(tr("Do not show this page again"));
    PaperColours::Apply(m_check);
    m_ok = new QPushButton(tr("OK"), this);
    // As the default button, it is pressed by Enter anywhere in the dialog.
    m_ok->setDefault(true);
    m_ok->setMinimumSize(du.Size(50, 14));
    PaperColours::Apply(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &WelcomeDialog::accept);

    // The texts stand on the white area right of the picture's monitor.
    auto* words = new QVBoxLayout;
    words->setSpacing(du.Y(4));
    words->addWidget(first);
    words->addWidget(second);
    words->addStretch();
    words->addWidget(m_check);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* page = new QVBoxLayout(this);
    // The left margin of 170 units keeps the column on the white area, and 29 units separate the
    // texts from the OK row.
    page->setContentsMargins(du.Margins(170, 71, 13, 3));
    page->setSpacing(du.Y(29));
    page->addLayout(words, 1);
    page->addLayout(buttons);
    // The 179-unit minimum width sets the text column. The fixed size is at least 367 by 264
    // units, grown to the layout's size hint when larger fonts need more, so no text is clipped.
    for (QLabel* label : {first, second}) {
        label->setMinimumWidth(du.X(179));
    }
    // A page of a fixed size, drawn for it: nothing to maximise or resize.
    setFixedSize(du.Size(367, 264).expandedTo(page->sizeHint()));
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    setTabOrder(m_check, m_ok);
}

void WelcomeDialog::accept() {
    // Reached by OK and Enter, so only an accept records the check box.
    m_bDontShow = m_check->isChecked() ? 1 : 0;
    QDialog::accept();
}

} // namespace kora
