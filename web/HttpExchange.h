#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kora::web {

// One request as kora-web's pages and API see it: the few headers that decide whether
// it is served, and its whole body (bounded before it was read).
struct HttpRequest {
    std::string method;
    std::string path; // without the query
    std::string host;
    std::string origin;
    std::string authorization;
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

} // namespace kora::web
