#pragma once

#include "core/guide/Guide.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <zlib.h>

namespace kora::test {

inline std::string GuideFixture(const std::string& name) {
    return std::string(KORA_FIXTURES_DIR) + "/guide/" + name;
}

// `text` as one gzip member.
inline std::string Gzip(std::string_view text) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return out;
}

// Every problem on a line of its own, for failure messages.
inline std::string ProblemList(const guide::Guide& guide) {
    std::string text;
    for (const guide::GuideProblem& problem : guide.Problems()) {
        text +=
            problem.file + ":" + std::to_string(problem.line) + ": " + problem.Sentence() + "\n";
    }
    return text;
}

// The programme of this title (the first, in guide order), or a failure.
inline const guide::Programme* Titled(const guide::Guide& guide, std::string_view title) {
    for (const guide::Programme& programme : guide.Programmes()) {
        if (programme.title == title) {
            return &programme;
        }
    }
    ADD_FAILURE() << "no programme titled " << title;
    return nullptr;
}

// A guide text: a <tv> element around `body`, after the XML declaration on line 1 (so the
// body begins on line 3).
inline std::string TvDocument(std::string_view body) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    text += body;
    text += "</tv>\n";
    return text;
}

// 20241027HHMM in UTC seconds.
constexpr std::int64_t At(int hour, int minute = 0) {
    return 1729987200 + hour * 3600 + minute * 60;
}

} // namespace kora::test
