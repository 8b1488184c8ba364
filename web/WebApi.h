#pragma once

#include "web/HttpExchange.h"
#include "web/RequestGuard.h"
#include "web/WebSessions.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kora::web {

class PageFiles;
class SchedulerLink;

// What kora-web answers, apart from HTTP itself: the page's files and the JSON API.
//
//   GET  /, /app.js, /style.css     the page (no secret in them, so served to anyone)
//   GET  /api/session               204 when this browser has given the token, else 401
//   POST /api/session               the token as the body: 204 and the session cookie
//   GET  /api/schedule              {"revision","nextWakeup","schedule":{"events"},"conflicts"}
//   GET  /api/revision              {"revision"}: cheap, for the page to see a change
//   GET  /api/journal               {"outcomes":[...]}
//   POST /api/cancel                {"station","start"} (start: the listing's "dt") ->
//                                   {"removed"}
//   POST /api/events                an event file as the body -> {"added","message"}, or
//                                   422 with the reader's own message
//
// Every request needs a Host that is allowed (RequestGuard); every /api/ request but the
// sign-in needs the session cookie; every POST needs an Origin that is the page's own.
// Errors are JSON {"error": words for the user}.
class WebApi {
public:
    // The largest body a request may carry: an event file is a few KiB.
    static constexpr std::size_t kMaxEventFile = 256 * 1024;
    static constexpr std::size_t kMaxSmallBody = 4096;
    // How long an uploaded file's hand-over is watched for the schedule to change.
    static constexpr int kHandOverWaitMs = 3000;

    WebApi(std::string token, RequestGuard guard, SchedulerLink& link, const PageFiles& pages,
           std::string uploadFolder);

    HttpResponse Serve(const HttpRequest& request);
    // The body limit of a request, known from its first line.
    static std::size_t BodyLimit(const std::string& method, const std::string& path);

private:
    HttpResponse SignIn(const HttpRequest& request);
    HttpResponse Schedule();
    HttpResponse Revision();
    HttpResponse Journal();
    HttpResponse Cancel(const HttpRequest& request);
    HttpResponse Upload(const HttpRequest& request);

    std::string m_token;
    RequestGuard m_guard;
    SchedulerLink& m_link;
    const PageFiles& m_pages;
    std::string m_uploadFolder;
    WebSessions m_sessions;
    // The listing and conflicts of the revision they were asked at: the scheduler's
    // answers are as large as the schedule, and the page asks again after every change
    // only.
    std::uint64_t m_listedRevision = 0;
    std::string m_listedBy; // a scheduler started again counts its revisions anew
    std::string m_listing;
    std::string m_conflicts;
};

} // namespace kora::web
