#include "core/Text.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kora {

Text Text::Verbatim(std::string text) {
    Text verbatim;
    verbatim.m_verbatim = std::move(text);
    return verbatim;
}

Text& Text::Arg(std::string value) & {
    m_args.push_back(Verbatim(std::move(value)));
    return *this;
}

Text& Text::Arg(Text value) & {
    m_args.push_back(std::move(value));
    return *this;
}

Text& Text::Count(std::int64_t n) & {
    m_count = n;
    return *this;
}

Text& Text::Then(Text more) & {
    m_then.push_back(std::move(more));
    return *this;
}

std::string Text::English() const {
    return Render([](const char*, const char* source, int) { return std::string(source); });
}

std::string Text::Render(const Translator& translate) const {
    std::string out;
    if (m_source == nullptr) {
        out = m_verbatim;
    } else {
        const int count = m_count < 0 ? -1
                                      : static_cast<int>(std::min<std::int64_t>(
                                            m_count, std::numeric_limits<int>::max()));
        const std::string pattern = translate(m_context, m_source, count);
        // One pass: a placeholder inside a value stays as it is.
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            if (c == '%' && i + 1 < pattern.size()) {
                const char next = pattern[i + 1];
                if (next >= '1' && next <= '9' &&
                    static_cast<std::size_t>(next - '1') < m_args.size()) {
                    out += m_args[static_cast<std::size_t>(next - '1')].Render(translate);
                    ++i;
                    continue;
                }
                if (next == 'n' && m_count >= 0) {
                    out += std::to_string(m_count);
                    ++i;
                    continue;
                }
            }
            out += c;
        }
    }
    for (const Text& more : m_then) {
        out += more.Render(translate);
    }
    return out;
}

} // namespace kora
