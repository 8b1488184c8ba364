/*
 * Builds the About box on a grid with sizes and gaps in dialog units of the dialog's own font. The
 * 32-pixel icon spans both text rows at the left, the title and the wrapped details sit in the
 * middle column, which takes the spare width, and OK is at the top right.
 */
#include "ui/dialogs/AboutDialog.h"

#include "ui/Artwork.h"
#include "ui/DialogUnits.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kora {

AboutDialog::AboutDialog(const std::string& schedulePath, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Koravia Scheduler"));
    const QIcon icon = Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler"));
    setWindowIcon(icon);
    const DialogUnits du(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(32, 32));
    picture->setAccessibleName(tr("Koravia Scheduler"));
    auto* title = new QLabel(tr("Koravia Scheduler Version 1.0"), this);
    auto* details =
        new QLabel(tr("Version %1. Your schedule is kept in %2")
                       .arg(QStringLiteral(KORA_VERSION), QString::fromStdString(schedulePath)),
                   this);
    details->setWordWrap(true);
    // Plain and selectable text, so the schedule path can be copied, and a path with markup
    // characters is shown as it is.
    details->setTextFormat(Qt::PlainText);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A minimum width for the wrapping label, so a long path wraps at a readable width instead of
    // the label shrinking.
    details->setMinimumWidth(du.X(119));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    ok->setMinimumSize(du.Size(50, 16));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(du.Margins(11, 7, 7, 7));
    grid->setHorizontalSpacing(du.X(8));
    grid->setVerticalSpacing(du.Y(6));
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(title, 0, 1);
    grid->addWidget(details, 1, 1);
    grid->addWidget(ok, 0, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    // Row 2 holds nothing and takes any extra height, keeping the rows at the top when the dialog
    // grows.
    grid->setRowStretch(2, 1);
    setMinimumWidth(du.X(235));
}

} // namespace kora
