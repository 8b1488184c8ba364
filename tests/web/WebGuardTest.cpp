// What decides whether kora-web serves a request at all: the address it listens on, the
// Host and Origin a request names, its session key, the token file, the command line.
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "web/ListenAddress.h"
#include "web/RequestGuard.h"
#include "web/WebOptions.h"
#include "web/WebSessions.h"
#include "web/WebToken.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kora::web {
namespace {

using test::TempFolder;

// A null `shown` marks a text that must be refused with `why` containing the given fragment.
// Otherwise the parsed address must print as `shown` (for example, "[0:0:0:0:0:0:0:1]:80" prints
// as "[::1]:80") and report the given loopback flag.
TEST(ListenAddressTest, AddressesAndPortsAsWritten) {
    const struct {
        const char* text;
        const char* shown; // nullptr: refused
        bool loopback;
        const char* why;
    } cases[] = {
        {"127.0.0.1:8790", "127.0.0.1:8790", true, ""},
        {"127.8.9.10:1", "127.8.9.10:1", true, ""},
        {"0.0.0.0:8790", "0.0.0.0:8790", false, ""},
        {"192.168.1.20:65535", "192.168.1.20:65535", false, ""},
        {"[::1]:8790", "[::1]:8790", true, ""},
        {"[::]:8790", "[::]:8790", false, ""},
        {"[0:0:0:0:0:0:0:1]:80", "[::1]:80", true, ""},
        {"localhost:8790", nullptr, false, "is not an IPv4 address"},
        {"127.1:8790", nullptr, false, "is not an IPv4 address"},
        {"::1:8790", nullptr, false, "is not an IPv4 address"},
        {"[::1]", nullptr, false, "is not a port"},
        {"127.0.0.1", nullptr, false, "is not ADDRESS:PORT"},
        {"127.0.0.1:", nullptr, false, "is not ADDRESS:PORT"},
        {"127.0.0.1:0", nullptr, false, "is not a port"},
        {"127.0.0.1:65536", nullptr, false, "is not a port"},
        {"127.0.0.1:80x", nullptr, false, "is not a port"},
        {"127.0.0.1:-1", nullptr, false, "is not a port"},
        {"[fe80::1%eth0]:80", nullptr, false, "is not an IPv6 address"},
        {"", nullptr, false, "is not ADDRESS:PORT"},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto address = ListenAddress::Parse(c.text, why);
        if (c.shown == nullptr) {
            EXPECT_FALSE(address) << c.text;
            // Only a fragment of the reason is matched, so the wording around it may change.
            EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
            continue;
        }
        // ASSERT, not EXPECT, because the next lines dereference the optional.
        ASSERT_TRUE(address) << c.text << ": " << why;
        EXPECT_EQ(address->Text(), c.shown);
        EXPECT_EQ(address->IsLoopback(), c.loopback) << c.text;
    }
}

// The guard serves port 8790 with two extra names. Loopback names and IP literals pass, names
// compare case-insensitively ("Box" allows "box"), and the port must equal 8790 by value, so
// "08790" passes. A missing port, a trailing dot, extra colons or a port beyond range are refused.
TEST(RequestGuardTest, HostsThatCannotBePointedHereBehindTheUsersBack) {
    const RequestGuard guard(8790, {"recorder.local", "Box"});
    const struct {
        const char* host;
        bool allowed;
    } cases[] = {
        {"127.0.0.1:8790", true},
        {"localhost:8790", true},
        {"LocalHost:8790", true},
        {"[::1]:8790", true},
        {"192.168.1.20:8790", true},
        {"recorder.local:8790", true},
        {"box:8790", true},
        {"127.0.0.1:8791", false},    // another port: another server's page
        {"127.0.0.1", false},         // port 80
        {"evil.example:8790", false}, // a name someone else's DNS may point here
        {"localhost.evil.example:8790", false},
        {"recorder.local.:8790", false},
        {"[::1]x:8790", false},
        {"::1:8790", false},
        {"127.0.0.1:8790:8790", false},
        {"127.0.0.1:", false},
        {":8790", false},
        {"", false},
        {"127.0.0.1:08790", true},
        {"127.0.0.1:99999999999", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guard.HostAllowed(c.host), c.allowed) << c.host;
    }
}

TEST(RequestGuardTest, AChangeComesFromThePageItself) {
    EXPECT_TRUE(RequestGuard::OriginMatches("http://127.0.0.1:8790", "127.0.0.1:8790"));
    EXPECT_TRUE(RequestGuard::OriginMatches("http://localhost:8790", "LOCALHOST:8790"));
    EXPECT_FALSE(RequestGuard::OriginMatches("", "127.0.0.1:8790"));
    EXPECT_FALSE(RequestGuard::OriginMatches("null", "127.0.0.1:8790"));
    EXPECT_FALSE(RequestGuard::OriginMatches("https://127.0.0.1:8790", "127.0.0.1:8790"));
    EXPECT_FALSE(RequestGuard::OriginMatches("http://127.0.0.1:8790/", "127.0.0.1:8790"));
    EXPECT_FALSE(RequestGuard::OriginMatches("http://localhost:8790", "127.0.0.1:8790"));
    EXPECT_FALSE(RequestGuard::OriginMatches("http://", ""));
}

// The scheme word is matched case-insensitively, spaces or tabs may surround it, and exactly one
// word must follow. An absent key, a second word, another scheme or a cookie-style text all give
// nullopt.
TEST(RequestGuardTest, TheSessionKeyInAnAuthorizationHeader) {
    const struct {
        const char* header;
        std::optional<std::string> key;
    } cases[] = {
        {"Bearer abc", "abc"},
        {"bearer abc", "abc"},
        {"BEARER\tabc", "abc"},
        {"  Bearer   abc  ", "abc"},
        {"Bearer", std::nullopt},
        {"Bearer ", std::nullopt},
        {"Bearerabc", std::nullopt},
        {"Basic YWJjOmRlZg==", std::nullopt},
        {"Bearer abc def", std::nullopt},
        {"kora-web-session=abc", std::nullopt}, // a cookie's form is not taken
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestGuard::Bearer(c.header), c.key) << "\"" << c.header << "\"";
    }
}

// Open must yield a 64-character key that is known exactly: a one-character-shorter copy and the
// empty string are not.
TEST(WebSessionsTest, KeysAreRandomAndTheOldestIsForgotten) {
    WebSessions sessions;
    const std::string first = sessions.Open();
    EXPECT_EQ(first.size(), 64u);
    EXPECT_TRUE(sessions.Knows(first));
    EXPECT_FALSE(sessions.Knows(first.substr(1)));
    EXPECT_FALSE(sessions.Knows(""));
    // After kMost more keys are opened, none equal to the first, the first is no longer known.
    for (std::size_t i = 0; i < WebSessions::kMost; ++i) {
        EXPECT_NE(sessions.Open(), first);
    }
    EXPECT_FALSE(sessions.Knows(first));
}

class WebTokenTest : public ::testing::Test {
protected:
    // The token lives in a Koravia subfolder of a fresh temporary folder, so each test starts
    // without one.
    std::string Path() const { return m_folder.path() + "/Koravia/web-token"; }
    TempFolder m_folder;
};

TEST_F(WebTokenTest, MadeOnceReadableByTheUserAloneAndKept) {
    std::string why;
    const auto made = WebToken::LoadOrCreate(Path(), why);
    ASSERT_TRUE(made) << why;
    EXPECT_EQ(made->size(), 64u);
    struct stat info {};
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    // Masking with 0777 compares only the permission bits, not the file type.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A second call reads the kept file instead of making a new token.
    EXPECT_EQ(WebToken::LoadOrCreate(Path(), why), made) << "the same token at the next start";
    EXPECT_NE(WebToken::Random(32), *made);
    EXPECT_TRUE(WebToken::Matches(*made, *made));
    // Matches needs the whole token: a 63-character prefix and the empty string are refused.
    EXPECT_FALSE(WebToken::Matches(made->substr(0, 63), *made));
    EXPECT_FALSE(WebToken::Matches("", *made));
}

// Each case puts something other than a usable token file at Path; LoadOrCreate must refuse it and
// give a reason containing the fragment.
TEST_F(WebTokenTest, AFileThatMayHaveLeakedIsRefusedNotUsed) {
    const std::string token(64, 'a');
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"readable by others",
         [&] {
             TempFolder::WriteFile(Path(), token + "\n");
             ::chmod(Path().c_str(), 0644);
         },
         "can be read by others"},
        {"a symbolic link",
         [&] {
             TempFolder::WriteFile(m_folder.path() + "/elsewhere", token + "\n");
             ::chmod((m_folder.path() + "/elsewhere").c_str(), 0600);
             std::filesystem::create_symlink(m_folder.path() + "/elsewhere", Path());
         },
         "is a symbolic link"},
        {"no token in it",
         [&] {
             TempFolder::WriteFile(Path(), "password\n");
             ::chmod(Path().c_str(), 0600);
         },
         "holds no token"},
        {"a folder", [&] { std::filesystem::create_directories(Path()); },
         "is not a regular file (a folder)"},
        // Opened as a file is, a named pipe would hold the start up until someone writes.
        {"a named pipe", [&] { ::mkfifo(Path().c_str(), 0600); },
         "is not a regular file (a named pipe)"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty Koravia folder. Without this, a file left at Path by an
        // earlier case would make create_symlink or mkfifo fail.
        std::filesystem::remove_all(m_folder.path() + "/Koravia");
        std::filesystem::remove(m_folder.path() + "/elsewhere");
        std::filesystem::create_directories(m_folder.path() + "/Koravia");
        c.make();
        std::string why;
        EXPECT_FALSE(WebToken::LoadOrCreate(Path(), why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

// Parse reports mode, listen text and error together. It does not check the address itself: "x"
// with --version gives no error. A refused line still records what it read: --token with --listen
// keeps both and adds an error. A bare argument is not taken as an address.
TEST(WebOptionsTest, CommandLines) {
    using Mode = WebOptions::Mode;
    const struct {
        std::vector<std::string> arguments;
        Mode mode;
        const char* listen;
        const char* error; // empty: none
    } cases[] = {
        {{}, Mode::serve, "", ""},
        {{"--listen", "[::1]:9000"}, Mode::serve, "[::1]:9000", ""},
        {{"--listen=0.0.0.0:80"}, Mode::serve, "0.0.0.0:80", ""},
        {{"--token"}, Mode::token, "", ""},
        {{"--help"}, Mode::help, "", ""},
        {{"--listen", "x", "--version"}, Mode::version, "x", ""},
        {{"--listen"}, Mode::serve, "", "--listen needs ADDRESS:PORT"},
        {{"--token", "--listen", "127.0.0.1:1"}, Mode::token, "127.0.0.1:1", "takes no --listen"},
        {{"--port", "80"}, Mode::serve, "", "\"--port\" is not an option"},
        {{"127.0.0.1:8790"}, Mode::serve, "", "is not an option"},
    };
    for (const auto& c : cases) {
        const WebOptions options = WebOptions::Parse(c.arguments);
        const std::string line = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options.mode, c.mode) << line;
        EXPECT_EQ(options.listen, c.listen) << line;
        // An empty `error` in the table means the options must carry no error at all.
        if (*c.error == '\0') {
            EXPECT_EQ(options.error, "") << line;
        } else {
            EXPECT_NE(options.error.find(c.error), std::string::npos)
                << line << ": " << options.error;
        }
    }
}

} // namespace
} // namespace kora::web
