#pragma once

#include "ui/dialogs/PictureDialog.h"

class QCheckBox;
class QPushButton;

namespace kora {

// The Welcome page: two texts introducing the scheduler and the check box "Do not show
// this page again". OK (or Enter) takes the check box into DontShow(); Escape and the
// close box leave DontShow() at 0, so the page comes again.
class WelcomeDialog : public PictureDialog {
    Q_OBJECT

public:
    explicit WelcomeDialog(QWidget* parent = nullptr);

    int DontShow() const { return m_bDontShow; }
    QCheckBox* DontShowBox() const { return m_check; }
    QPushButton* OkButton() const { return m_ok; }

public slots:
    void accept() override;

private:
    int m_bDontShow = 0;
    QCheckBox* m_check;
    QPushButton* m_ok;
};

} // namespace kora
