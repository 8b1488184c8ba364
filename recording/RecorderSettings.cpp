#include "recording/RecorderSettings.h"

#include "recording/channels/ChannelList.h"
#include "recording/files/RecordingName.h"
#include "recording/files/VideosFolder.h"
#include "store/IniProfile.h"
#include "store/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace kora::recording {
namespace {

// A whole number within its bounds, else the default (a typing error costs no recording).
int Whole(const QSettings& file, const char* key, int fallback, int lowest, int highest) {
    bool number = false;
    const int value = file.value(QLatin1String(key)).toInt(&number);
    return number && value >= lowest && value <= highest ? value : fallback;
}

// Where recordings go, and why there.
struct Place {
    std::string folder;
    std::string why;
};

Place PlaceOf(const RecorderSettings& settings) {
    if (!settings.folder.empty()) {
        return {settings.folder, "Folder in " + settings.settingsPath};
    }
    const std::string another = "; Folder in " + settings.settingsPath + " sets another";
    const std::string userDirs = XdgFolders::ConfigFolder() + "/user-dirs.dirs";
    std::string home = QDir::homePath().toStdString();
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    QFile file(QString::fromStdString(userDirs));
    // A user-dirs file is a few lines; more is not one.
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
    const std::string videos = VideosFolder::FromUserDirs(text.toStdString(), home);
    if (!videos.empty()) {
        return {(videos == "/" ? "" : videos) + "/KoraScheduler",
                "XDG_VIDEOS_DIR in " + userDirs + another};
    }
    // Where xdg-user-dirs would make it, not the home folder itself that xdg-user-dir
    // prints then: recordings beside everything else would be hard to find.
    return {(home == "/" ? "" : home) + "/Videos/KoraScheduler",
            "~/Videos: " + userDirs + " names no Videos folder" + another};
}

} // namespace

RecorderSettings RecorderSettings::Load() {
    RecorderSettings settings;
    const std::string config = XdgFolders::ConfigFolder() + "/Koravia";
    settings.settingsPath = config + "/KoraRecorder.conf";
    settings.channelFolder = config + "/channels";
    QSettings file(QString::fromStdString(settings.settingsPath), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Recorder"));
    for (const QString& name : file.value(QStringLiteral("ChannelFiles")).toStringList()) {
        if (!name.trimmed().isEmpty()) {
            settings.channelFiles.push_back(name.trimmed().toStdString());
        }
    }
    settings.folder = file.value(QStringLiteral("Folder")).toString().toStdString();
    settings.fileNameTemplate =
        file.value(
                QStringLiteral("FileNameTemplate"),
                QString::fromUtf8(RecordingName::kDefaultTemplate.data(),
                                  static_cast<qsizetype>(RecordingName::kDefaultTemplate.size())))
            .toString()
            .toStdString();
    if (settings.fileNameTemplate.empty()) {
        settings.fileNameTemplate = RecordingName::kDefaultTemplate;
    }
    bool number = false;
    const qulonglong minimum = file.value(QStringLiteral("MinimumFreeMiB")).toULongLong(&number);
    if (number) {
        settings.minimumFreeMiB = minimum;
    }
    settings.adapter = Whole(file, "Adapter", settings.adapter, 0, 255);
    settings.graceMinutes = Whole(file, "GraceMinutes", settings.graceMinutes, 0, 24 * 60);
    settings.longestHours = Whole(file, "LongestHours", settings.longestHours, 1, 48);
    for (const QString& word : file.value(QStringLiteral("AfterRecording")).toStringList()) {
        settings.afterRecording.push_back(word.toStdString());
    }
    settings.afterRecordingSeconds =
        Whole(file, "AfterRecordingSeconds", settings.afterRecordingSeconds, 1, 24 * 3600);
    return settings;
}

int RecorderSettings::SchedulerEndLateMinutes() {
    const QSettings scheduler(QString::fromStdString(IniProfile::DefaultPath()),
                              QSettings::IniFormat);
    // As the scheduler reads it: outside 0..120 it is 0.
    return Whole(scheduler, "Settings/EndLateMinutes", 0, 0, 120);
}

std::string RecorderSettings::RecordingFolder() const {
    return PlaceOf(*this).folder;
}

std::string RecorderSettings::RecordingFolderTold() const {
    const Place place = PlaceOf(*this);
    return place.folder + " (" + place.why + ")";
}

std::vector<std::string> RecorderSettings::AllChannelFiles() const {
    std::vector<std::string> files = ChannelList::FilesIn(channelFolder);
    files.insert(files.end(), channelFiles.begin(), channelFiles.end());
    return files;
}

} // namespace kora::recording
