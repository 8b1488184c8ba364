/*
 * Puts the one OptionPage on a tab of a dialog with OK, Cancel and Apply, and routes both OK and
 * Apply through the page's Save. Apply starts disabled, is enabled by any modified signal from the
 * page and is disabled again only after a successful save.
 */
#include "ui/dialogs/OptionsSheet.h"

#include "ui/Artwork.h"
#include "ui/dialogs/OptionPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kora {

OptionsSheet::OptionsSheet(CSfxSettings& settings, IMessageSink& messages,
                           CSfxRecordingOptions* recording, QWidget* parent)
    : QDialog(parent), m_page(new OptionPage(settings, messages, recording)),
      m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)) {
    setWindowTitle(tr("Options"));
    setWindowIcon(Artwork::Icon(QStringLiteral("org.koravia.KoraScheduler")));
    // addTab gives the parentless page to the tab widget, which then owns it.
    m_tabs->addTab(m_page, tr("General"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    ApplyButton()->setEnabled(false);
    connect(m_page, &OptionPage::modified, this, [this] { ApplyButton()->setEnabled(true); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, &OptionsSheet::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &OptionsSheet::reject);
    // Apply has the apply role, so the box emits neither accepted nor rejected for it; this
    // clicked connection is what saves.
    connect(ApplyButton(), &QPushButton::clicked, this, &OptionsSheet::Apply);
}

QPushButton* OptionsSheet::ApplyButton() const {
    return m_buttons->button(QDialogButtonBox::Apply);
}

QPushButton* OptionsSheet::OkButton() const {
    return m_buttons->button(QDialogButtonBox::Ok);
}

QPushButton* OptionsSheet::CancelButton() const {
    return m_buttons->button(QDialogButtonBox::Cancel);
}

bool OptionsSheet::Apply() {
    // A failed save leaves Apply enabled and the dialog open, with the page's message shown.
    if (!m_page->Save()) {
        return false;
    }
    ApplyButton()->setEnabled(false);
    return true;
}

void OptionsSheet::accept() {
    // OK closes only after the page has saved; otherwise the dialog stays open on the field the
    // page focused.
    if (m_page->Save()) {
        QDialog::accept();
    }
}

} // namespace kora
