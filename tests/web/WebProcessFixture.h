#pragma once

#include "tests/shell/SchedulerFixture.h"
#include "tests/support/EventFileText.h"
#include "tests/web/HttpClient.h"

#include <cstdint>
#include <map>
#include <string>

#include <QJsonArray>
#include <QJsonObject>

namespace kora::test {

// kora-web as a whole process beside the scheduler on a private session bus: started on a
// free loopback port, signed in with its token, asked as the page asks.
class WebProcessFixture : public SchedulerFixture {
protected:
    static const std::string kWeb;

    static QJsonObject JsonOf(const HttpAnswer& answer);
    // An event a day or more ahead, `hours` long, from `day` days on at 20:15.
    static EventFileText Ahead(const std::string& station, int day, double hours = 1);

    void StartWeb();
    HttpClient Client() const { return HttpClient(m_port); }
    std::string Token() const;
    // Signs in with the token; the session's key for the requests after.
    void SignIn();
    std::map<std::string, std::string> Session() const {
        return {{"Authorization", "Bearer " + m_key}};
    }
    HttpAnswer Get(const std::string& path) const { return Client().Get(path, Session()); }
    HttpAnswer Post(const std::string& path, const std::string& body) const {
        return Client().Post(path, body, Session());
    }
    QJsonArray Events() const;

    std::uint16_t m_port = 0;
    pid_t m_web = -1;
    std::string m_key;
};

} // namespace kora::test
