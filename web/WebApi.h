#pragma once

#include "web/HttpExchange.h"
#include "web/RequestGuard.h"
#include "web/WebSessions.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kora::web {

class PageFiles;
class SchedulerLink;

// What kora-web answers, apart from HTTP itself: the page's files and the JSON API.
//
//   GET  /, /app.js, /style.css     the page (no secret in them, so served to anyone)
//   GET  /api/session               204 when the request carries a session's key, else 401
//   POST /api/session               the token as the body: {"session": a new session's key}
//   GET  /api/schedule              {"revision","nextWakeup","schedule":{"events"},"conflicts"}
//   GET  /api/revision              {"revision"}: cheap, for the page to see a change
//   GET  /api/journal               {"outcomes":[...]}
//   POST /api/cancel                {"station","start"} (start: the listing's "dt") ->
//                                   {"removed"}
//   POST /api/events                an event file as the body -> {"added","outcome",
//                                   "message"}, or 422: {"error": the reason it was
//                                   refused, "report": the reader's error report, if any}
//
// Every request needs a Host that is allowed (RequestGuard); every /api/ request but the
// sign-in needs "Authorization: Bearer KEY" with a session's key; every POST needs an
// Origin that is the page's own. Errors are JSON {"error": words for the user}.
//
// Screen runs on the server's thread and answers at once whatever needs no scheduler;
// Answer runs on the worker's thread for the rest, by the deadline it is given.
class WebApi {
public:
    // The largest body a request may carry: an event file is a few KiB.
    static constexpr std::size_t kMaxEventFile = 256 * 1024;
    static constexpr std::size_t kMaxSmallBody = 4096;

    WebApi(std::string token, RequestGuard guard, SchedulerLink& link, const PageFiles& pages);

    // The answer, or nothing when the request needs the scheduler (then Answer gives it).
    std::optional<HttpResponse> Screen(const HttpRequest& request);
    HttpResponse Answer(const HttpRequest& request, std::chrono::steady_clock::time_point deadline);
    // The body limit of a request, known from its first line.
    static std::size_t BodyLimit(const std::string& method, const std::string& path);
    // The answers when the scheduler's did not come by the deadline, and when kora-web
    // ends before it came.
    static HttpResponse Late(std::chrono::seconds waited);
    static HttpResponse Ending();

private:
    HttpResponse SignIn(const HttpRequest& request);
    HttpResponse Schedule();
    HttpResponse Revision();
    HttpResponse Journal();
    HttpResponse Cancel(const HttpRequest& request);
    HttpResponse Upload(const HttpRequest& request);

    // The server's thread only.
    std::string m_token;
    RequestGuard m_guard;
    const PageFiles& m_pages;
    WebSessions m_sessions;
    // The worker's thread only.
    SchedulerLink& m_link;
    // The listing and conflicts of the revision they were asked at: the scheduler's
    // answers are as large as the schedule, and the page asks again after every change
    // only.
    std::uint64_t m_listedRevision = 0;
    std::string m_listedBy; // a scheduler started again counts its revisions anew
    std::string m_listing;
    std::string m_conflicts;
};

} // namespace kora::web
