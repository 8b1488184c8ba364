#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

class QCoreApplication;

namespace kora {

// The user's language for every text a person reads. The scheduler's own translation is
// chosen from the locale's languages (Qt reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG),
// English when none matches; Qt's own texts (standard buttons, the calendar, the menus of
// text fields) come from the Qt translations installed on the system, when there are any.
// The English translation holds only plural forms and is always installed beneath the
// others. The translators stay installed for as long as this object lives.
class Translations {
public:
    explicit Translations(QCoreApplication& app, const QLocale& locale = QLocale::system());
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language of the scheduler's texts in use: "de", or "en" for the English source.
    QString Language() const { return m_language; }
    // Whether Qt's own texts are translated as well (the system has Qt's translations).
    bool QtTranslated() const { return m_qtLoaded; }

    // Where the translations are kept in the program's resources.
    static constexpr const char* kFolder = ":/i18n";

private:
    QCoreApplication& m_app;
    QTranslator m_english;
    QTranslator m_own;
    QTranslator m_qt;
    QString m_language = QStringLiteral("en");
    bool m_ownLoaded = false;
    bool m_qtLoaded = false;
};

} // namespace kora
