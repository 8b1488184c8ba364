#include "web/WebApi.h"

#include "core/CItem.h"
#include "core/IMessageSink.h"
#include "core/JsonText.h"
#include "core/Utf8.h"
#include "import/CEventFileReader.h"
#include "web/PageFiles.h"
#include "web/SchedulerLink.h"
#include "web/WebToken.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace kora::web {
namespace {

// The reader shows its failures through a sink; the page takes them from ErrorString.
class QuietSink final : public IMessageSink {
public:
    void ShowMessage(const std::string&, Icon) override {}
};

HttpResponse Json(int status, std::string body) {
    return {status, "application/json; charset=utf-8", std::move(body), {}};
}

HttpResponse Error(int status, const std::string& words) {
    return Json(status, "{\"error\":" + JsonText::Quote(words) + "}");
}

HttpResponse SchedulerError(const SchedulerLink::Answer& answer) {
    return Error(answer.kind == SchedulerLink::Answer::noScheduler ? 503 : 502, answer.text);
}

bool IsUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        char32_t code = 0;
        const std::size_t length = Utf8::DecodeOne(bytes, code);
        if (length == 0 || code == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

} // namespace

WebApi::WebApi(std::string token, RequestGuard guard, SchedulerLink& link, const PageFiles& pages,
               std::string uploadFolder)
    : m_token(std::move(token)), m_guard(std::move(guard)), m_link(link), m_pages(pages),
      m_uploadFolder(std::move(uploadFolder)) {}

std::size_t WebApi::BodyLimit(const std::string& method, const std::string& path) {
    if (method != "POST") {
        return 0;
    }
    return path == "/api/events" ? kMaxEventFile : kMaxSmallBody;
}

HttpResponse WebApi::Serve(const HttpRequest& request) {
    if (!m_guard.HostAllowed(request.host)) {
        // Another name for this machine may be one that someone else's DNS points here.
        return Error(421, "This page answers only at its address or at localhost; add other "
                          "names to Hosts= in kora-web's settings.");
    }
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    if (const PageFiles::File* file = m_pages.Find(request.path)) {
        if (!get) {
            HttpResponse response = Error(405, "The page is only read.");
            response.headers.emplace_back("Allow", "GET, HEAD");
            return response;
        }
        return {200, file->contentType, file->bytes, {}};
    }
    if (request.path.rfind("/api/", 0) != 0) {
        return Error(404, "There is nothing here.");
    }
    if (!get && !post) {
        HttpResponse response = Error(405, "Only GET and POST are answered.");
        response.headers.emplace_back("Allow", "GET, HEAD, POST");
        return response;
    }
    if (post && !RequestGuard::OriginMatches(request.origin, request.host)) {
        return Error(403, "A change is taken only from the page itself.");
    }
    const auto key = RequestGuard::Cookie(request.cookie, WebSessions::kCookie);
    const bool signedIn = key && m_sessions.Knows(*key);
    if (request.path == "/api/session") {
        if (post) {
            return SignIn(request);
        }
        return signedIn ? HttpResponse{204, {}, {}, {}}
                        : Error(401, "Give the token to see the schedule.");
    }
    if (!signedIn) {
        return Error(401, "Give the token to see the schedule.");
    }
    if (request.path == "/api/schedule" && get) {
        return Schedule();
    }
    if (request.path == "/api/revision" && get) {
        return Revision();
    }
    if (request.path == "/api/journal" && get) {
        return Journal();
    }
    if (request.path == "/api/cancel" && post) {
        return Cancel(request);
    }
    if (request.path == "/api/events" && post) {
        return Upload(request);
    }
    return Error(404, "There is nothing here.");
}

HttpResponse WebApi::SignIn(const HttpRequest& request) {
    std::string given = request.body;
    while (!given.empty() &&
           (given.back() == '\n' || given.back() == '\r' || given.back() == ' ')) {
        given.pop_back();
    }
    if (!WebToken::Matches(given, m_token)) {
        return Error(403, "That is not the token. \"kora-web --token\" prints it.");
    }
    HttpResponse response{204, {}, {}, {}};
    // HttpOnly: no script reads it; SameSite=Strict: no other site's page sends it.
    response.headers.emplace_back("Set-Cookie", std::string(WebSessions::kCookie) + "=" +
                                                    m_sessions.Open() +
                                                    "; Path=/; HttpOnly; SameSite=Strict");
    return response;
}

HttpResponse WebApi::Schedule() {
    // The revision first: a change after it is seen at the next look.
    const SchedulerLink::Answer revision = m_link.Revision();
    if (!revision.Ok()) {
        return SchedulerError(revision);
    }
    // The wake-up moves on without a change of the schedule (the lead time before a start).
    const SchedulerLink::Answer wakeup = m_link.NextWakeup();
    if (!wakeup.Ok()) {
        return SchedulerError(wakeup);
    }
    if (m_listing.empty() || revision.number != m_listedRevision ||
        revision.answeredBy != m_listedBy) {
        const SchedulerLink::Answer events = m_link.ListEvents();
        const SchedulerLink::Answer conflicts = m_link.Conflicts();
        for (const SchedulerLink::Answer* answer : {&events, &conflicts}) {
            if (!answer->Ok()) {
                m_listing.clear();
                return SchedulerError(*answer);
            }
        }
        m_listing = events.text;
        m_conflicts = conflicts.text;
        m_listedRevision = revision.number;
        m_listedBy = revision.answeredBy;
    }
    return Json(200, "{\"revision\":" + std::to_string(revision.number) +
                         ",\"nextWakeup\":" + std::to_string(wakeup.number) +
                         ",\"schedule\":" + m_listing + ",\"conflicts\":" + m_conflicts + "}");
}

HttpResponse WebApi::Revision() {
    const SchedulerLink::Answer revision = m_link.Revision();
    if (!revision.Ok()) {
        return SchedulerError(revision);
    }
    return Json(200, "{\"revision\":" + std::to_string(revision.number) + "}");
}

HttpResponse WebApi::Journal() {
    const SchedulerLink::Answer journal = m_link.Journal();
    if (!journal.Ok()) {
        return SchedulerError(journal);
    }
    return Json(200, journal.text);
}

HttpResponse WebApi::Cancel(const HttpRequest& request) {
    if (!IsUtf8(request.body)) {
        return Error(400, "The request is not UTF-8 text.");
    }
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
    const QJsonValue station = document.object().value(QLatin1String("station"));
    const QJsonValue start = document.object().value(QLatin1String("start"));
    if (!document.isObject() || !station.isString() || !start.isDouble() ||
        !std::isfinite(start.toDouble())) {
        return Error(400, "A cancel names the event's station and start.");
    }
    const SchedulerLink::Answer removed =
        m_link.RemoveEvent(station.toString().toStdString(), start.toDouble());
    if (!removed.Ok()) {
        return SchedulerError(removed);
    }
    return Json(200, std::string("{\"removed\":") + (removed.flag ? "true" : "false") + "}");
}

HttpResponse WebApi::Upload(const HttpRequest& request) {
    // Checked as --check-event checks a file, so a refusal comes with the reader's words.
    QuietSink quiet;
    CEventFileReader reader(quiet);
    if (!reader.ReadText(request.body, "The file")) {
        return Error(422, reader.ErrorString());
    }
    CItem event;
    reader.CopyTo(event);
    const SchedulerLink::Answer before = m_link.Revision();
    if (!before.Ok()) {
        return SchedulerError(before);
    }
    // Handed over as the desktop hands a file over: the scheduler reads it itself.
    std::string path = m_uploadFolder + "/event-XXXXXX.tvpi";
    const int fd = ::mkstemps(path.data(), 5);
    if (fd < 0) {
        return Error(500, "The file could not be kept for the scheduler: " + m_uploadFolder +
                              " cannot be written.");
    }
    const bool written = ::write(fd, request.body.data(), request.body.size()) ==
                         static_cast<ssize_t>(request.body.size());
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return Error(500, "The file could not be kept for the scheduler: the disk is full.");
    }
    SchedulerLink::Answer handed = m_link.Open(path);
    // The scheduler reads the file right after it acknowledged it; the schedule changes
    // then, or a little later when the recorder was being called.
    bool added = false;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverWaitMs);
    while (handed.Ok()) {
        const SchedulerLink::Answer now = m_link.Revision();
        if (!now.Ok()) {
            handed = now;
            break;
        }
        added = now.number != before.number;
        if (added || std::chrono::steady_clock::now() >= until) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::unlink(path.c_str());
    if (!handed.Ok()) {
        return SchedulerError(handed);
    }
    const std::string what = "\"" + event.m_strTitle + "\" on " + event.m_strStation;
    return Json(200, std::string("{\"added\":") + (added ? "true" : "false") + ",\"message\":" +
                         JsonText::Quote(added ? "Added " + what + "."
                                               : what + " was not added: the schedule has an "
                                                        "event on that station at that start "
                                                        "already.") +
                         "}");
}

} // namespace kora::web
