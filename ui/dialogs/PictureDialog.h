#pragma once

#include <QDialog>
#include <QString>

namespace kora {

// A dialog drawn over one of the program's background pictures (Welcome, Change Event),
// stretched to the dialog's size; the picture's white working area carries the controls.
class PictureDialog : public QDialog {
    Q_OBJECT

public:
    PictureDialog(const QString& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_picture;
};

} // namespace kora
