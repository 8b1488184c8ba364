#include "shell/Registration.h"

#include "store/AutostartEntry.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kora {
namespace {

using test::TempFolder;

// A home (data and configuration folders) and places for the program: a build folder, and
// an installation prefix whose share/ holds what a package installs. The desktop tools
// that refresh caches are kept out of reach.
class RegistrationTest : public ::testing::Test {
protected:
    RegistrationTest() {
        std::filesystem::create_directories(temp.File("no-tools"));
        env.Set("PATH", temp.File("no-tools"));
        env.Set("XDG_DATA_DIRS", temp.File("prefix/share") + ":/usr/share");
    }

    std::string Data() const { return temp.File("data"); }
    std::string Config() const { return temp.File("config"); }

    // Installs every file of the registration under the prefix, as the package does.
    void InstallIntoPrefix() {
        const Registration installed(Data(), Config(), kInstalled);
        for (const auto& files : {installed.ShellFiles(), installed.ClassFiles()}) {
            for (const Registration::File& file : files) {
                const std::filesystem::path path = temp.File("prefix/share/" + file.relativePath);
                std::filesystem::create_directories(path.parent_path());
                TempFolder::WriteFile(path.string(), file.content);
            }
        }
    }

    // The files of the registration found in the data folder.
    std::vector<std::string> Registered() const {
        std::vector<std::string> found;
        const Registration any(Data(), Config(), kBuilt);
        for (const auto& files : {any.ShellFiles(), any.ClassFiles()}) {
            for (const Registration::File& file : files) {
                if (std::filesystem::exists(Data() + "/" + file.relativePath)) {
                    found.push_back(file.relativePath);
                }
            }
        }
        return found;
    }

    TempFolder temp;
    test::ScopedEnvironment env;
    const std::string kBuilt = temp.File("src/build/KoraScheduler");
    const std::string kInstalled = temp.File("prefix/bin/KoraScheduler");
};

TEST_F(RegistrationTest, ABuildFolderRegistersPerUser) {
    InstallIntoPrefix(); // another copy of the program, installed elsewhere
    Registration registration(Data(), Config(), kBuilt);
    EXPECT_EQ(registration.InstalledDataFolder(), "");
    registration.WriteShellRegistration();
    registration.WriteClassRegistration();
    EXPECT_EQ(Registered().size(), 9u);
    const std::string desktop =
        TempFolder::ReadFile(Data() + "/applications/org.koravia.KoraScheduler.desktop");
    EXPECT_NE(desktop.find("Exec=" + kBuilt + " %F\n"), std::string::npos) << desktop;
}

// The package's files are what the desktop and the bus find: copies in the home folder
// would shadow them and outlive the package. Decided by the files beside the executable's
// prefix and where the desktop looks, so the same build does both.
TEST_F(RegistrationTest, AnInstalledProgramLeavesTheHomeFolderAlone) {
    InstallIntoPrefix();
    Registration installed(Data(), Config(), kInstalled);
    EXPECT_EQ(installed.InstalledDataFolder(), temp.File("prefix/share"));
    installed.WriteShellRegistration();
    installed.WriteClassRegistration();
    EXPECT_EQ(Registered(), std::vector<std::string>{});
    for (const char* folder : {"applications", "dbus-1", "mime", "icons"}) {
        EXPECT_FALSE(std::filesystem::exists(Data() + "/" + folder)) << folder;
    }

    // Copies an earlier run of this program left go; a build folder's registration stays.
    Registration(Data(), Config(), kBuilt).WriteShellRegistration();
    std::filesystem::create_directories(Data() + "/dbus-1/services");
    const Registration::File ownCopy = installed.ClassFiles().at(0);
    TempFolder::WriteFile(Data() + "/" + ownCopy.relativePath, ownCopy.content);
    installed.WriteShellRegistration();
    installed.WriteClassRegistration();
    const std::vector<std::string> kept = {"applications/org.koravia.KoraScheduler.desktop"};
    EXPECT_EQ(Registered(), kept) << "only the build folder's desktop file, which names it, stays";

    // Installed where neither the desktop nor the bus looks: registered per user after all.
    env.Set("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    Registration elsewhere(Data(), Config(), kInstalled);
    EXPECT_EQ(elsewhere.InstalledDataFolder(), "");
    elsewhere.WriteShellRegistration();
    elsewhere.WriteClassRegistration();
    EXPECT_EQ(Registered().size(), 9u);
}

// Unregistering leaves nothing that would start the scheduler, the autostart entry included.
TEST_F(RegistrationTest, RemoveAllTakesTheAutostartEntryToo) {
    for (const std::string& executable : {kBuilt, kInstalled}) {
        Registration registration(Data(), Config(), executable);
        registration.WriteShellRegistration();
        registration.WriteClassRegistration();
        AutostartEntry autostart(Config(), executable);
        ASSERT_TRUE(autostart.Write().Ok());
        ASSERT_TRUE(std::filesystem::exists(autostart.Path()));

        registration.RemoveAll();
        EXPECT_EQ(Registered(), std::vector<std::string>{}) << executable;
        EXPECT_FALSE(std::filesystem::exists(autostart.Path())) << executable;
    }
    // With the user's configuration folder by default.
    env.Set("XDG_CONFIG_HOME", Config());
    AutostartEntry autostart(Config(), kBuilt);
    ASSERT_TRUE(autostart.Write().Ok());
    Registration(Data(), kBuilt).RemoveAll();
    EXPECT_FALSE(std::filesystem::exists(autostart.Path()));
}

} // namespace
} // namespace kora
