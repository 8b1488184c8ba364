#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kora {

namespace {

constexpr const char* kCatalogue = "korascheduler";

} // namespace

Translations::Translations(QCoreApplication& app, const QLocale& locale) : m_app(app) {
    const QString folder = QString::fromLatin1(kFolder);
    const QString catalogue = QString::fromLatin1(kCatalogue);
    if (m_english.load(catalogue + QStringLiteral("_en"), folder)) {
        m_app.installTranslator(&m_english);
    }
    // The first of the locale's languages that has a translation; English is the source
    // and needs none beyond its plural forms.
    for (const QString& language : locale.uiLanguages()) {
        const QString name = QLocale(language).name().section(QLatin1Char('_'), 0, 0);
        if (name == QLatin1String("en") || name == QLatin1String("C")) {
            break;
        }
        if (m_own.load(catalogue + QLatin1Char('_') + name, folder)) {
            m_ownLoaded = m_app.installTranslator(&m_own);
            m_language = name;
            break;
        }
    }
    if (!m_ownLoaded) {
        return; // Qt's texts are English then too, as the rest
    }
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (m_qt.load(QStringLiteral("qtbase_") + m_language, qtFolder)) {
        m_qtLoaded = m_app.installTranslator(&m_qt);
    }
}

Translations::~Translations() {
    if (m_qtLoaded) {
        m_app.removeTranslator(&m_qt);
    }
    if (m_ownLoaded) {
        m_app.removeTranslator(&m_own);
    }
    if (!m_english.isEmpty()) {
        m_app.removeTranslator(&m_english);
    }
}

} // namespace kora
