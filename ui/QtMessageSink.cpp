/*
 * Turns the sink's calls into modal QMessageBox dialogs parented to m_parent, and translates a
 * Text through TranslatedText.
 */
#include "ui/QtMessageSink.h"

#include "shell/TranslatedText.h"

#include <QMessageBox>

namespace kora {

std::string QtMessageSink::Words(const Text& text) const {
    return TranslatedText(text);
}

void QtMessageSink::ShowMessage(const std::string& text, Icon icon) {
    // Warning is the starting value, so exclamation leaves it in place.
    QMessageBox::Icon shown = QMessageBox::Warning;
    switch (icon) {
    case Icon::information:
        shown = QMessageBox::Information;
        break;
    case Icon::stop:
        shown = QMessageBox::Critical;
        break;
    case Icon::question:
        shown = QMessageBox::Question;
        break;
    case Icon::exclamation:
        break;
    }
    QMessageBox box(shown, QString::fromLatin1(kCaption), QString::fromStdString(text),
                    QMessageBox::Ok, m_parent);
    // Plain text, so a message containing markup characters is shown as typed rather than read as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

IMessageSink::Answer QtMessageSink::AskYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kCaption),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setTextFormat(Qt::PlainText);
    // No is the default button, so pressing Enter answers no; any result other than Yes counts as
    // no.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::yes : Answer::no;
}

} // namespace kora
