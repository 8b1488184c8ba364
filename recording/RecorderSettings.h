#pragma once

#include <string>
#include <vector>

namespace kora::recording {

// kora-recorder's settings: $XDG_CONFIG_HOME/Koravia/KoraRecorder.conf, group [Recorder],
// and its channel folder $XDG_CONFIG_HOME/Koravia/channels/.
//
// Error contract: Load never throws; a missing file gives the defaults.
struct RecorderSettings {
    // ChannelFiles: channel files read besides those of the channel folder.
    std::vector<std::string> channelFiles;
    // Folder: where recordings go (empty: the default, see RecordingFolder).
    std::string folder;
    // FileNameTemplate: the recordings' names (see RecordingName).
    std::string fileNameTemplate;
    // MinimumFreeMiB: a recording is not started with less free space in the folder.
    unsigned long long minimumFreeMiB = 1024;
    // Adapter: the DVB adapter dvbv5-zap tunes (/dev/dvb/adapterN).
    int adapter = 0;
    // GraceMinutes: a recording with no end call goes on this long past its event's end.
    int graceMinutes = 10;
    // LongestHours: no recording goes on longer, whatever the scheduler says or fails to say.
    int longestHours = 8;
    // AfterRecording: a program and its arguments run when a recording is complete, with
    // {file}, {station} and {title} replaced in each argument (never through a shell).
    std::vector<std::string> afterRecording;
    // AfterRecordingSeconds: how long that program may run before it is stopped.
    int afterRecordingSeconds = 600;

    std::string settingsPath;
    std::string channelFolder;

    static RecorderSettings Load();
    // The scheduler's EndLateMinutes (its own settings file, read now): a recording goes on
    // that long past its event's end, so the safety net waits that much longer too.
    static int SchedulerEndLateMinutes();
    // Where recordings go: Folder when set; else the XDG Videos folder (XDG_VIDEOS_DIR in
    // $XDG_CONFIG_HOME/user-dirs.dirs, see VideosFolder), else ~/Videos, followed by
    // "/KoraScheduler". The user-dirs file is read at each call.
    std::string RecordingFolder() const;
    // The same and why there, for the user to read: "FOLDER (WHY)".
    std::string RecordingFolderTold() const;
    // The channel folder's files, then those the settings name.
    std::vector<std::string> AllChannelFiles() const;
};

} // namespace kora::recording
