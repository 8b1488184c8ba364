#include "import/guide/StreamMarkupLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kora::guide {
namespace {

bool EndsAttributeName(char c) {
    return StreamMarkupLimits::IsXmlSpace(c) || c == '=' || c == '>' || c == '/' || c == '"' ||
           c == '\'' || c == '<';
}

// The index of the first of `wanted` at or after `i`, or the end.
std::size_t Find(std::string_view bytes, std::size_t i, char wanted) {
    const std::size_t found = bytes.find(wanted, i);
    return found == std::string_view::npos ? bytes.size() : found;
}

// Line feeds in `bytes`, eight bytes at a time: every byte of the file passes here.
int LineFeeds(std::string_view bytes) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kFeeds = 0x0A0A0A0A0A0A0A0AULL;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        word ^= kFeeds; // a line feed is now a zero byte
        // The high bit of each byte that is zero, exactly (no borrow between bytes).
        const std::uint64_t zero = ~(((word & kLow7) + kLow7) | word | kLow7);
        count += static_cast<std::size_t>(__builtin_popcountll(zero));
    }
    count += static_cast<std::size_t>(std::count(bytes.begin() + i, bytes.end(), '\n'));
    return static_cast<int>(count);
}

} // namespace

bool StreamMarkupLimits::Scan(std::string_view bytes) {
    if (m_refused) {
        m_stoppedAt = 0;
        return false;
    }
    for (std::size_t i = 0; i < bytes.size() && !m_refused;) {
        i = Step(bytes, i);
    }
    if (m_refused) {
        return false;
    }
    m_line += LineFeeds(bytes);
    return true;
}

// Scans from bytes[i] on in the current state; returns where to go on.
std::size_t StreamMarkupLimits::Step(std::string_view bytes, std::size_t i) {
    const char c = bytes[i];
    switch (m_state) {
    case State::Text: {
        const std::size_t open = Find(bytes, i, '<');
        if (open < bytes.size()) {
            m_state = State::Open;
            return open + 1;
        }
        return open;
    }
    case State::Open:
    case State::SubsetOpen: {
        const bool inSubset = m_state == State::SubsetOpen;
        if (c == '!' || c == '?') {
            m_inSubset = inSubset;
            m_seen.clear();
            m_marks = 0;
            m_state = c == '!' ? State::Bang : State::Instruction;
            return i + 1;
        }
        if (inSubset) {
            m_state = State::Declaration;
            return i;
        }
        if (c == '/') {
            m_state = State::EndTag;
            return i + 1;
        }
        m_attributes = 0;
        m_state = State::ElementName;
        return i;
    }
    case State::Bang: {
        m_seen += c;
        const std::string_view comment = "--";
        const std::string_view cdata = "[CDATA[";
        if (m_seen == comment) {
            m_state = State::Comment;
        } else if (m_seen == cdata) {
            m_state = State::CData;
        } else if (!comment.starts_with(m_seen) && !cdata.starts_with(m_seen)) {
            // <!DOCTYPE, or a declaration inside its internal subset.
            if (!m_inSubset) {
                m_subsetDepth = 0;
            }
            m_state = State::Declaration;
            return i;
        }
        return i + 1;
    }
    case State::Comment:
    case State::CData:
    case State::Instruction: {
        const char mark = m_state == State::Comment ? '-' : m_state == State::CData ? ']' : '?';
        const std::size_t needed = m_state == State::Instruction ? 1 : 2;
        if (c == '>' && m_marks >= needed) {
            m_state = m_inSubset ? State::Declaration : State::Text;
            return i + 1;
        }
        if (c == mark) {
            ++m_marks;
            return i + 1;
        }
        m_marks = 0;
        return Find(bytes, i + 1, mark);
    }
    case State::Declaration:
        if (c == '"' || c == '\'') {
            m_quote = c;
            m_state = State::DeclLiteral;
        } else if (c == '[') {
            ++m_subsetDepth;
        } else if (c == ']') {
            m_subsetDepth = std::max(0, m_subsetDepth - 1);
        } else if (c == '<' && m_subsetDepth > 0) {
            m_state = State::SubsetOpen;
        } else if (c == '>' && m_subsetDepth == 0) {
            m_state = State::Text;
        }
        return i + 1;
    case State::DeclLiteral:
    case State::Value: {
        const std::size_t close = Find(bytes, i, m_quote);
        if (close < bytes.size()) {
            m_state = m_state == State::Value ? State::Tag : State::Declaration;
            return close + 1;
        }
        return close;
    }
    case State::EndTag: {
        const std::size_t close = Find(bytes, i, '>');
        if (close < bytes.size()) {
            m_state = State::Text;
            return close + 1;
        }
        return close;
    }
    case State::ElementName:
        for (std::size_t j = i; j < bytes.size(); ++j) {
            if (bytes[j] == '>') {
                m_state = State::Text;
                return j + 1;
            }
            if (StreamMarkupLimits::IsXmlSpace(bytes[j]) || bytes[j] == '/') {
                m_state = State::Tag;
                return j + 1;
            }
        }
        return bytes.size();
    case State::Tag:
        if (c == '>') {
            m_state = State::Text;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
            m_state = State::Value;
        } else if (!StreamMarkupLimits::IsXmlSpace(c) && c != '/' && c != '=') {
            if (++m_attributes > kMaxAttributesOnOneElement) {
                return Refuse(bytes, i,
                              KORA_TEXT("kora::guide::StreamMarkupLimits",
                                        "more than %1 attributes on one element")
                                  .Arg(std::to_string(kMaxAttributesOnOneElement)));
            }
            m_seen.clear();
            m_state = State::AttributeName;
            return i;
        }
        return i + 1;
    case State::AttributeName:
        for (std::size_t j = i; j < bytes.size(); ++j) {
            if (EndsAttributeName(bytes[j])) {
                if ((m_seen == "xmlns" || m_seen == "xmlns:") &&
                    ++m_namespaces > kMaxNamespaceDeclarations) {
                    return Refuse(bytes, j,
                                  KORA_TEXT("kora::guide::StreamMarkupLimits",
                                            "more than %1 namespace declarations")
                                      .Arg(std::to_string(kMaxNamespaceDeclarations)));
                }
                m_state = State::Tag;
                return j;
            }
            if (m_seen.size() < 6) {
                m_seen += bytes[j];
            }
        }
        return bytes.size();
    }
    return i + 1;
}

std::size_t StreamMarkupLimits::Refuse(std::string_view bytes, std::size_t at, Text why) {
    m_refused = true;
    m_stoppedAt = at;
    m_line += LineFeeds(bytes.substr(0, at));
    m_reason = std::move(why);
    return bytes.size();
}

} // namespace kora::guide
