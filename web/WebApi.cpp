/*
 * Turns each HTTP request into a response in two stages. Screen checks host, method, path, origin
 * and session, and answers every request it can without the scheduler; for the five scheduler
 * routes it returns nothing, and Answer then dispatches those under a deadline. Every error is a
 * JSON object with an error field, and scheduler failures map to 503, 504 or 502 by the Answer's
 * kind. Schedule keeps the last listing and conflicts and asks for them again only when the
 * revision or the answering bus name has changed. Upload parses an event file here before passing
 * its bytes on.
 */
#include "web/WebApi.h"

#include "core/CItem.h"
#include "core/IMessageSink.h"
#include "core/JsonText.h"
#include "core/Utf8.h"
#include "import/CEventFileReader.h"
#include "web/PageFiles.h"
#include "web/SchedulerLink.h"
#include "web/WebToken.h"

#include <algorithm>
#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>

namespace kora::web {
namespace {

// The reader shows its failures through a sink; the page takes them from ErrorString.
class QuietSink final : public IMessageSink {
public:
    // Discards every message.
    void ShowMessage(const std::string&, Icon) override {}
};

HttpResponse Json(int status, std::string body) {
    return {status, "application/json; charset=utf-8", std::move(body), {}};
}

HttpResponse Error(int status, const std::string& words) {
    return Json(status, "{\"error\":" + JsonText::Quote(words) + "}");
}

// A missing or ending scheduler gives 503, and a late one gives 504; every other kind, including
// failed, gives 502. It is called only for answers that are not Ok.
HttpResponse SchedulerError(const SchedulerLink::Answer& answer) {
    switch (answer.kind) {
    case SchedulerLink::Answer::noScheduler:
    case SchedulerLink::Answer::interrupted:
        return Error(503, answer.text);
    case SchedulerLink::Answer::late:
        return Error(504, answer.text);
    default:
        return Error(502, answer.text);
    }
}

// A file that was not added: the reason (the reader's one line) first, an error report
// that follows it (the reader's) apart.
HttpResponse Refused(const std::string& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string body = "{\"error\":" + JsonText::Quote(text.substr(0, end));
    if (end < text.size()) {
        body += ",\"report\":" + JsonText::Quote(text.substr(end + 1));
    }
    return Json(422, body + "}");
}

// Malformed sequences, which DecodeOne gives as length 0, and NUL characters both fail. An empty
// body passes.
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

WebApi::WebApi(std::string token, RequestGuard guard, SchedulerLink& link, const PageFiles& pages)
    : m_token(std::move(token)), m_guard(std::move(guard)), m_pages(pages), m_link(link) {}

// Every method but POST gets a limit of 0; only a POST to /api/events gets the event-file limit.
std::size_t WebApi::BodyLimit(const std::string& method, const std::string& path) {
    if (method != "POST") {
        return 0;
    }
    return path == "/api/events" ? kMaxEventFile : kMaxSmallBody;
}

HttpResponse WebApi::Late(std::chrono::seconds waited) {
    return Error(504, "The scheduler did not answer within " + std::to_string(waited.count()) +
                          " s: it is busy, stopped or hung.");
}

HttpResponse WebApi::Ending() {
    return Error(503, "kora-web is ending.");
}

std::optional<HttpResponse> WebApi::Screen(const HttpRequest& request) {
    if (!m_guard.HostAllowed(request.host)) {
        // Another name for this machine may be one that someone else's DNS points here.
        return Error(421, "This page answers only at its address or at localhost; add other "
                          "names to Hosts= in kora-web's settings.");
    }
    // HEAD is handled as GET throughout.
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    // Page files are looked up before any session check, so they need only an allowed Host.
    if (const PageFiles::File* file = m_pages.Find(request.path)) {
        if (!get) {
            HttpResponse response = Error(405, "The page is only read.");
            response.headers.emplace_back("Allow", "GET, HEAD");
            return response;
        }
        return HttpResponse{200, file->contentType, file->bytes, {}};
    }
    // rfind at position 0 tests whether the path starts with "/api/".
    if (request.path.rfind("/api/", 0) != 0) {
        return Error(404, "There is nothing here.");
    }
    if (!get && !post) {
        HttpResponse response = Error(405, "Only GET and POST are answered.");
        response.headers.emplace_back("Allow", "GET, HEAD, POST");
        return response;
    }
    // Only POST is checked against Origin; GETs pass whatever their Origin.
    if (post && !RequestGuard::OriginMatches(request.origin, request.host)) {
        return Error(403, "A change is taken only from the page itself.");
    }
    const auto key = RequestGuard::Bearer(request.authorization);
    const bool signedIn = key && m_sessions.Knows(*key);
    // A POST here always goes to SignIn, even with a valid key; a GET only reports whether the key
    // is known.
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
    // These paths must match Answer's dispatch. A scheduler path asked with the other method, such
    // as GET /api/cancel, gets 404 here and never reaches Answer.
    const bool forTheScheduler =
        get ? request.path == "/api/schedule" || request.path == "/api/revision" ||
                  request.path == "/api/journal"
            : request.path == "/api/cancel" || request.path == "/api/events";
    if (forTheScheduler) {
        return std::nullopt;
    }
    return Error(404, "There is nothing here.");
}

HttpResponse WebApi::Answer(const HttpRequest& request,
                            std::chrono::steady_clock::time_point deadline) {
    // Every link call made for this request ends by this deadline.
    m_link.Within(deadline);
    if (request.path == "/api/schedule") {
        return Schedule();
    }
    if (request.path == "/api/revision") {
        return Revision();
    }
    if (request.path == "/api/journal") {
        return Journal();
    }
    if (request.path == "/api/cancel") {
        return Cancel(request);
    }
    if (request.path == "/api/events") {
        return Upload(request);
    }
    // Reached only by a path that Screen would not have passed.
    return Error(404, "There is nothing here.");
}

HttpResponse WebApi::SignIn(const HttpRequest& request) {
    // Only trailing newlines, carriage returns and spaces are dropped, so "abc\r\n" is compared as
    // "abc", while leading spaces stay.
    std::string given = request.body;
    while (!given.empty() &&
           (given.back() == '\n' || given.back() == '\r' || given.back() == ' ')) {
        given.pop_back();
    }
    if (!WebToken::Matches(given, m_token)) {
        return Error(403, "That is not the token. \"kora-web --token\" prints it.");
    }
    // The key goes to the page's script, which keeps it in its origin's storage and sends
    // it in a header: unlike a cookie, no browser hands it to another port of this host.
    HttpResponse response = Json(200, "{\"session\":\"" + m_sessions.Open() + "\"}");
    // The cookie that earlier versions kept the session in is of no use any more.
    response.headers.emplace_back(
        "Set-Cookie", "kora-web-session=; Max-Age=0; Path=/; HttpOnly; SameSite=Strict");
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
    // The scheduler is asked again when nothing is cached, when the revision differs, or when the
    // sender differs. A restarted scheduler may report the very revision that was cached, and its
    // new bus name still forces a fresh listing.
    if (m_listing.empty() || revision.number != m_listedRevision ||
        revision.answeredBy != m_listedBy) {
        const SchedulerLink::Answer events = m_link.ListEvents();
        const SchedulerLink::Answer conflicts = m_link.Conflicts();
        for (const SchedulerLink::Answer* answer : {&events, &conflicts}) {
            if (!answer->Ok()) {
                // Clearing the cache makes the next call ask again, even at an unchanged revision.
                m_listing.clear();
                return SchedulerError(*answer);
            }
        }
        m_listing = events.text;
        m_conflicts = conflicts.text;
        m_listedRevision = revision.number;
        m_listedBy = revision.answeredBy;
    }
    // The listing and conflicts are the scheduler's JSON text, inserted as they are.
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
    // The scheduler's JSON is the body as it is.
    return Json(200, journal.text);
}

HttpResponse WebApi::Cancel(const HttpRequest& request) {
    if (!IsUtf8(request.body)) {
        return Error(400, "The request is not UTF-8 text.");
    }
    // Text that is not valid JSON gives a null document, whose isObject is false, so it ends in
    // the 400 below.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
    const QJsonValue station = document.object().value(QLatin1String("station"));
    const QJsonValue start = document.object().value(QLatin1String("start"));
    // The start must be a finite JSON number, and the station a string.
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
    // Checked here first, as --check-event checks a file: a hostile file never reaches the
    // scheduler, and a refusal comes with the reader's own words.
    QuietSink quiet;
    // The reader reports through the quiet sink, so its failures reach the page only through
    // ErrorString.
    CEventFileReader reader(quiet);
    if (!reader.ReadText(request.body, "The file")) {
        return Refused(reader.ErrorString());
    }
    CItem event;
    // The parsed event supplies the title and station for the fallback messages below.
    reader.CopyTo(event);
    // The scheduler reads it again and adds it as its New Event dialog does; its answer
    // says what became of this very file, whatever else changes meanwhile.
    const SchedulerLink::Answer added = m_link.AddEventFile(request.body);
    if (!added.Ok()) {
        return SchedulerError(added);
    }
    const std::string what = "\"" + event.m_strTitle + "\" on " + event.m_strStation;
    // A refusal by the scheduler becomes the same 422 as a local refusal, with its sentence or a
    // fallback naming the event.
    if (added.outcome == "refused") {
        return Refused(!added.text.empty() ? added.text : what + " was refused by the scheduler.");
    }
    // Any outcome other than "added", such as "alreadyScheduled", still answers 200, with added
    // set to false.
    const bool isAdded = added.outcome == "added";
    const std::string message = !added.text.empty() ? added.text
                                : isAdded           ? "Added " + what + "."
                                                    : what + " was not added.";
    return Json(200, std::string("{\"added\":") + (isAdded ? "true" : "false") +
                         ",\"outcome\":" + JsonText::Quote(added.outcome) +
                         ",\"message\":" + JsonText::Quote(message) + "}");
}

} // namespace kora::web
