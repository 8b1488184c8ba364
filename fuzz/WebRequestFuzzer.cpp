// What kora-web reads before it serves anything: the Host, Origin and Authorization
// headers of a request, its listen address (command line or settings) and its command
// line. None may crash on any bytes; an allowed Host is the page's own Origin; a session's
// key from an Authorization header is never empty and has no space or tab in it; an
// address read back from its own text is the same address.
#include "fuzz/FuzzExpect.h"
#include "web/ListenAddress.h"
#include "web/RequestGuard.h"
#include "web/WebOptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using kora::web::ListenAddress;
    using kora::web::RequestGuard;

    const RequestGuard guard(8790, {"recorder.local", text.substr(0, text.find('\n'))});
    if (guard.HostAllowed(text)) {
        FUZZ_EXPECT(RequestGuard::OriginMatches("http://" + text, text));
    }
    if (const auto key = RequestGuard::Bearer(text)) {
        FUZZ_EXPECT(!key->empty());
        FUZZ_EXPECT(key->find_first_of(" \t") == std::string::npos);
    }

    std::string why;
    if (const auto address = ListenAddress::Parse(text, why)) {
        FUZZ_EXPECT(why.empty());
        std::string again;
        const auto reread = ListenAddress::Parse(address->Text(), again);
        FUZZ_EXPECT(reread.has_value());
        FUZZ_EXPECT(reread->Text() == address->Text());
        FUZZ_EXPECT(reread->Port() == address->Port() && reread->Port() != 0);
        FUZZ_EXPECT(reread->IsLoopback() == address->IsLoopback());
    } else {
        FUZZ_EXPECT(!why.empty());
    }

    // The command line: the bytes cut at zero bytes into words.
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\0') {
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    const kora::web::WebOptions options = kora::web::WebOptions::Parse(words);
    FUZZ_EXPECT(options.error.empty() || options.error.back() == '.');
    return 0;
}
