// kora-recorder's command line, and --channels as a user runs it.
#include "recording/RecorderOptions.h"
#include "tests/support/ProcessRunner.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kora::recording {
namespace {

using Mode = RecorderOptions::Mode;

TEST(RecorderOptions, ReadsTheModesAndRefusesWhatItCannotUse) {
    const struct {
        std::vector<std::string> words;
        Mode mode;
        std::string error;
    } cases[] = {
        {{}, Mode::serve, ""},
        {{"--channels"}, Mode::channels, ""},
        {{"--record", "1101,28106", "--seconds", "60"}, Mode::record, ""},
        {{"--seconds", "5", "--record", "0,65535", "--to", "/tmp/x.ts"}, Mode::record, ""},
        {{"--help", "--bogus"}, Mode::help, ""},
        {{"--version"}, Mode::version, ""},
        {{"--record", "1101"},
         Mode::serve,
         "--record needs TSID,SID: two numbers from 0 to 65535, as in an event file's "
         "rf-channel."},
        {{"--record", "1101,65536", "--seconds", "1"},
         Mode::serve,
         "--record needs TSID,SID: two numbers from 0 to 65535, as in an event file's "
         "rf-channel."},
        {{"--record", "-1,2", "--seconds", "1"},
         Mode::serve,
         "--record needs TSID,SID: two numbers from 0 to 65535, as in an event file's "
         "rf-channel."},
        {{"--record", "1,2"}, Mode::serve, "--record needs --seconds N: how long to record."},
        {{"--record", "1,2", "--seconds", "0"},
         Mode::serve,
         "--seconds needs a whole number from 1 to 86400."},
        {{"--record", "1,2", "--seconds", "86401"},
         Mode::serve,
         "--seconds needs a whole number from 1 to 86400."},
        {{"--record", "1,2", "--seconds", "1.5"},
         Mode::serve,
         "--seconds needs a whole number from 1 to 86400."},
        {{"--record", "1,2", "--seconds", "9", "--to", ""}, Mode::serve, "--to needs a file name."},
        {{"--seconds", "9"}, Mode::serve, "--seconds and --to go with --record TSID,SID."},
        {{"--channels", "--record", "1,2", "--seconds", "9"},
         Mode::serve,
         "--channels and --record cannot be used together."},
        {{"--to"}, Mode::serve, "--to needs a value."},
        {{"-x"}, Mode::serve, "Unknown argument \"-x\". See kora-recorder --help."},
    };
    for (const auto& c : cases) {
        const RecorderOptions options = RecorderOptions::Parse(c.words);
        std::string line;
        for (const auto& word : c.words) {
            line += word + " ";
        }
        EXPECT_EQ(options.error, c.error) << line;
        if (c.error.empty()) {
            EXPECT_EQ(options.mode, c.mode) << line;
        }
    }
    const RecorderOptions record =
        RecorderOptions::Parse({"--record", "1101,28106", "--seconds", "60", "--to", "a.ts"});
    EXPECT_EQ(record.transportStreamId, 1101);
    EXPECT_EQ(record.serviceId, 28106);
    EXPECT_EQ(record.seconds, 60);
    EXPECT_EQ(record.to, "a.ts");
}

// The folder's files and those the settings name, each channel with where it came from,
// and every entry that gives none with why; status 1 while there is no channel at all.
TEST(RecorderChannelsCommand, PrintsTheChannelsAndWhatItCouldNotUse) {
    test::TempFolder temp;
    const std::string program = std::string(KORA_BINARY_DIR) + "/kora-recorder";
    const std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", temp.path()},
                                                            {"HOME", temp.File("home")}};
    const std::string folder = "Recordings go to " + temp.File("home/Videos/KoraScheduler") +
                               " (~/Videos: " + temp.File("user-dirs.dirs") +
                               " names no Videos folder; Folder in " +
                               temp.File("Koravia/KoraRecorder.conf") + " sets another).\n";

    const test::ProcessResult none = test::RunProcess(program, {"--channels"}, environment);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "No channel files. Put a dvbv5 channel file (from dvbv5-scan) or an M3U "
                        "playlist into " +
                            temp.path() + "/Koravia/channels, or name files in " + temp.path() +
                            "/Koravia/KoraRecorder.conf under [Recorder] as ChannelFiles.\n" +
                            folder);

    std::filesystem::create_directories(temp.File("Koravia/channels"));
    test::TempFolder::WriteFile(temp.File("Koravia/channels/sat.conf"),
                                "[Das Erste HD]\n\tSERVICE_ID = 28106\n\tTRANSPORT_ID = 1101\n"
                                "[ZDF HD]\n\tSERVICE_ID = 11110\n");
    test::TempFolder::WriteFile(temp.File("iptv.m3u"),
                                "#EXTM3U\n#EXTINF:-1 rf-channel=\"1101,28107\",BR \x1b[2J\n"
                                "http://127.0.0.1:8790/br.ts\n");
    test::TempFolder::WriteFile(temp.File("Koravia/KoraRecorder.conf"),
                                "[Recorder]\nChannelFiles=" + temp.File("iptv.m3u") + ", " +
                                    temp.File("missing.m3u") + "\n");
    const test::ProcessResult some = test::RunProcess(program, {"--channels"}, environment);
    EXPECT_EQ(some.exitCode, 0) << some.err;
    EXPECT_EQ(some.out,
              "2 channels from 3 files:\n"
              "1101,28106\tDas Erste HD\tDVB [Das Erste HD]\t" +
                  temp.File("Koravia/channels/sat.conf") + ":1\n" +
                  "1101,28107\tBR \\x1b[2J\thttp://127.0.0.1:8790/br.ts\t" + temp.File("iptv.m3u") +
                  ":2\n" + "Not used:\n" + temp.File("Koravia/channels/sat.conf") +
                  ":4: [ZDF HD] has no TRANSPORT_ID (dvbv5-scan writes it; scan again)\n" +
                  temp.File("missing.m3u") + ": No such file or directory\n" + folder);
}

// Where recordings go, and why there: the Folder setting, else the XDG Videos folder, else
// ~/Videos (not the home folder that xdg-user-dir prints when none is set).
TEST(RecorderChannelsCommand, SaysWhereRecordingsGo) {
    test::TempFolder temp;
    const std::string program = std::string(KORA_BINARY_DIR) + "/kora-recorder";
    const std::string settings = temp.File("Koravia/KoraRecorder.conf");
    const std::string userDirs = temp.File("user-dirs.dirs");
    std::filesystem::create_directories(temp.File("Koravia"));
    const struct {
        const char* name;
        std::string userDirs; // none when empty
        std::string folderSetting;
        std::string told;
    } cases[] = {
        {"no user-dirs file", "", "",
         temp.File("home/Videos/KoraScheduler") + " (~/Videos: " + userDirs +
             " names no Videos folder; Folder in " + settings + " sets another)"},
        {"an empty Videos folder", "XDG_VIDEOS_DIR=\"\"\n", "",
         temp.File("home/Videos/KoraScheduler") + " (~/Videos: " + userDirs +
             " names no Videos folder; Folder in " + settings + " sets another)"},
        {"the XDG Videos folder", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", "",
         temp.File("home/Filme/KoraScheduler") + " (XDG_VIDEOS_DIR in " + userDirs +
             "; Folder in " + settings + " sets another)"},
        {"the Folder setting", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", "/srv/tv",
         "/srv/tv (Folder in " + settings + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(userDirs);
        if (!c.userDirs.empty()) {
            test::TempFolder::WriteFile(userDirs, c.userDirs);
        }
        test::TempFolder::WriteFile(settings, c.folderSetting.empty()
                                                  ? "[Recorder]\n"
                                                  : "[Recorder]\nFolder=" + c.folderSetting + "\n");
        const test::ProcessResult result =
            test::RunProcess(program, {"--channels"},
                             {{"XDG_CONFIG_HOME", temp.path()}, {"HOME", temp.File("home")}});
        EXPECT_NE(result.out.find("\nRecordings go to " + c.told + ".\n"), std::string::npos)
            << result.out;
    }
}

} // namespace
} // namespace kora::recording
