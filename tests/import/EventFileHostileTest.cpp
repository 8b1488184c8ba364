#include "tests/import/ReaderFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kora {
namespace {

using test::EventFileText;

// A listening socket on the loopback interface, to see whether the reader ever
// connects to the addresses a hostile file names.
class LoopbackListener {
public:
    LoopbackListener() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_fd, 8) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on the loopback interface");
        }
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { close(m_fd); }

    int port() const { return m_port; }
    bool SomebodyConnected() const {
        const int client = accept(m_fd, nullptr, nullptr);
        if (client >= 0) {
            close(client);
            return true;
        }
        return false;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

std::string EventWithStation(const std::string& doctype, const std::string& station) {
    EventFileText event;
    event.prolog = "<?xml version=\"1.0\"?>\n" + doctype + "\n";
    event.station = station;
    return event.Text();
}

class EventFileHostileTest : public test::ReaderFixture {};

TEST_F(EventFileHostileTest, ExternalEntitiesAndDtdsReadNothingFromOutside) {
    const std::string secret = temp.File("secret.txt");
    test::TempFolder::WriteFile(secret, "SECRET");
    const std::string dtd = temp.File("evil.dtd");
    test::TempFolder::WriteFile(dtd, "<!ENTITY fromdtd \"DTD-TEXT\">");
    LoopbackListener listener;
    const std::string remote = "http://127.0.0.1:" + std::to_string(listener.port());

    const struct {
        std::string doctype;
        std::string station;
        const char* what;
    } cases[] = {
        {"<!DOCTYPE tvpi [<!ENTITY xxe SYSTEM \"file://" + secret + "\">]>", "A&xxe;B",
         "a file entity"},
        {"<!DOCTYPE tvpi [<!ENTITY xxe SYSTEM \"" + secret + "\">]>", "A&xxe;B",
         "a relative file entity"},
        {"<!DOCTYPE tvpi [<!ENTITY xxe SYSTEM \"" + remote + "/entity\">]>", "A&xxe;B",
         "a remote entity"},
        {"<!DOCTYPE tvpi [<!ENTITY % p SYSTEM \"" + remote + "/p.dtd\"> %p;]>", "AB",
         "a remote parameter entity"},
        {"<!DOCTYPE tvpi SYSTEM \"" + remote + "/tvpi.dtd\">", "AB", "a remote DTD"},
        {"<!DOCTYPE tvpi SYSTEM \"file://" + dtd + "\">", "A&fromdtd;B", "a file DTD"},
    };
    for (const auto& c : cases) {
        const bool read = Read(EventWithStation(c.doctype, c.station));
        if (read) {
            EXPECT_EQ(reader.m_strStation, "AB") << c.what;
        }
        EXPECT_EQ(reader.m_strStation.find("SECRET"), std::string::npos) << c.what;
        EXPECT_EQ(reader.m_strStation.find("DTD-TEXT"), std::string::npos) << c.what;
        EXPECT_FALSE(listener.SomebodyConnected()) << c.what;
        messages.messages.clear();
    }
}

TEST_F(EventFileHostileTest, InternalEntitiesExpandButBombsFail) {
    ASSERT_TRUE(Read(EventWithStation("<!DOCTYPE tvpi [<!ENTITY ch \"Das Erste\">]>", "&ch; HD")));
    EXPECT_EQ(reader.m_strStation, "Das Erste HD");

    std::string laughs = "<!DOCTYPE tvpi [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        std::string refs;
        for (int k = 0; k < 10; ++k) {
            refs += "&l" + std::to_string(i - 1) + ";";
        }
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + refs + "\">";
    }
    laughs += "]>";
    ExpectPointerReport(Read(EventWithStation(laughs, "&l9;")), "a billion laughs");

    // Few, large expansions: linear to parse, a quarter of a terabyte as text.
    std::string quadratic = "<!DOCTYPE tvpi [<!ENTITY a \"" + std::string(100000, 'x') + "\">]>";
    std::string refs;
    for (int i = 0; i < 9000; ++i) {
        refs += "&a;";
    }
    ExpectPointerReport(Read(EventWithStation(quadratic, refs)), "a quadratic blow-up");

    // Many empty expansions: nothing grows but the walk itself.
    std::string empties = "<!DOCTYPE tvpi [<!ENTITY e0 \"\">";
    for (int i = 1; i < 8; ++i) {
        std::string inner;
        for (int k = 0; k < 10; ++k) {
            inner += "&e" + std::to_string(i - 1) + ";";
        }
        empties += "<!ENTITY e" + std::to_string(i) + " \"" + inner + "\">";
    }
    empties += "]>";
    std::string many;
    for (int i = 0; i < 100; ++i) {
        many += "&e7;";
    }
    const bool read = Read(EventWithStation(empties, "S" + many));
    if (read) {
        EXPECT_EQ(reader.m_strStation, "S");
    } else {
        ExpectPointerReport(read, "many empty entities");
    }
}

TEST_F(EventFileHostileTest, OversizedGarbageAndWrongFilesAreRefused) {
    // A valid event padded far beyond any event file.
    EventFileText huge;
    huge.description = std::string(50 * 1024 * 1024, 'd');
    ExpectPointerReport(Read(huge), "a 50 MB file");

    std::mt19937 random(7);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    ExpectPointerReport(Read(garbage), "binary garbage");

    const std::string schedule =
        test::TempFolder::ReadFile(std::string(KORA_FIXTURES_DIR) + "/one-event.tvpi");
    ExpectPointerReport(Read(schedule), "a schedule file");

    // A named pipe must not block the reader.
    const std::string fifo = temp.File("pipe.tvpi");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ExpectPointerReport(reader.Read(fifo), "a named pipe");
    ExpectPointerReport(reader.Read("/dev/zero"), "a device");
}

TEST_F(EventFileHostileTest, RandomDamageNeverCrashes) {
    const std::string good = EventFileText{}.Text();
    std::mt19937 random(99);
    for (int round = 0; round < 2000; ++round) {
        std::string text = good;
        for (int e = 0; e < 3; ++e) {
            text[random() % text.size()] = static_cast<char>(random());
        }
        const bool read = Read(text);
        if (!read) {
            ASSERT_EQ(messages.messages.size(), 1u);
        }
        messages.messages.clear();
    }
}

} // namespace
} // namespace kora
