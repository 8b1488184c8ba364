// kora-dialog-preview: shows one of the scheduler's dialogs on the display, for a look at
// it on a real desktop (or under xvfb-run), with a made-up event and fresh options.
//   kora-dialog-preview change|options|welcome|about [--screenshot FILE]
#include "core/CItem.h"
#include "store/CSfxRecordingOptions.h"
#include "store/CSfxSettings.h"
#include "store/IProfile.h"
#include "ui/QtMessageSink.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ChangeEventDialog.h"
#include "ui/dialogs/OptionsSheet.h"
#include "ui/dialogs/WelcomeDialog.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include <QApplication>
#include <QTimer>

namespace {

// Options that start at their defaults and are kept nowhere.
class NoProfile : public kora::IProfile {
public:
    std::int32_t GetProfileInt(const std::string&, const std::string&, std::int32_t d) override {
        return d;
    }
    void WriteProfileInt(const std::string&, const std::string&, std::int32_t) override {}
    std::string GetProfileString(const std::string&, const std::string&,
                                 const std::string& d) override {
        return d;
    }
    void WriteProfileString(const std::string&, const std::string&,
                            const std::optional<std::string>&) override {}
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString which = arguments.value(1);
    const qsizetype screenshot = arguments.indexOf(QStringLiteral("--screenshot"));
    NoProfile profile;
    kora::CSfxSettings settings(profile, nullptr, nullptr);
    kora::CSfxRecordingOptions recording(profile, nullptr);
    kora::QtMessageSink messages;
    kora::CItem event;
    event.m_strStation = "Das Erste HD";
    event.m_strTitle = "Tagesschau";
    event.m_strDescription = "Die Nachrichten des Tages, mit dem Wetter.";
    event.m_dtStart = kora::COleDateTime::FromEpochSeconds(std::time(nullptr) + 3600);
    event.m_dtEnd = kora::COleDateTime::FromEpochSeconds(std::time(nullptr) + 4500);
    event.m_nStatus = kora::EventStatus::on;

    std::unique_ptr<QDialog> dialog;
    if (which == QLatin1String("change")) {
        dialog = std::make_unique<kora::ChangeEventDialog>(event, messages);
    } else if (which == QLatin1String("options")) {
        dialog = std::make_unique<kora::OptionsSheet>(settings, messages, &recording);
    } else if (which == QLatin1String("welcome")) {
        dialog = std::make_unique<kora::WelcomeDialog>();
    } else if (which == QLatin1String("about")) {
        dialog = std::make_unique<kora::AboutDialog>("~/.local/share/KoraScheduler.tvpi");
    } else {
        std::fputs("Usage: kora-dialog-preview change|options|welcome|about [--screenshot FILE]\n",
                   stderr);
        return 2;
    }
    if (screenshot > 0) {
        const QString file = arguments.value(screenshot + 1);
        dialog->show();
        QTimer::singleShot(500, &app, [&] {
            const bool saved = dialog->grab().save(file);
            app.exit(saved ? 0 : 1);
        });
        return app.exec();
    }
    return dialog->exec() == QDialog::Accepted ? 0 : 1;
}
