#pragma once

#include "core/guide/Guide.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kora::guide {

// Finds programmes by words of their title, sub-title and description while the user types.
//
// Built once from a guide (it takes a while for a large one: build it in the background);
// keeps its own folded copy of the texts (see TextFold), so the guide may go afterwards and
// one query is one pass over that copy. Find may be called from several threads at once.
//
// Error contract: nothing here throws but std::bad_alloc.
class GuideSearch {
public:
    GuideSearch() = default;
    explicit GuideSearch(const Guide& guide);

    // The indices into the guide's Programmes() of those whose title, sub-title or
    // description hold every word of `query` (words are separated by white space, each
    // found anywhere, without regard to case), in the guide's order, at most `limit` of them.
    // A query without words finds nothing.
    std::vector<std::uint32_t> Find(std::string_view query, std::size_t limit) const;

    std::size_t ProgrammeCount() const { return m_start.empty() ? 0 : m_start.size() - 1; }

private:
    // Every programme's folded texts, each text followed by a line feed, which no query word
    // holds: a word is never found across two texts or two programmes.
    std::string m_text;
    // Programme i's texts are [m_start[i], m_start[i + 1]).
    std::vector<std::size_t> m_start;
};

} // namespace kora::guide
