/*
 * Renders a Text by looking up each message with QCoreApplication::translate, where n picks the
 * plural form.
 */
#include "shell/TranslatedText.h"

#include <QCoreApplication>

namespace kora {

std::string TranslatedText(const Text& text) {
    return text.Render([](const char* context, const char* source, int n) {
        return QCoreApplication::translate(context, source, nullptr, n).toStdString();
    });
}

} // namespace kora
