/*
 * Keeps one case-folded copy of every programme's title, sub-title and description in a single
 * string, with m_start marking where each programme's texts begin, and answers queries by byte
 * search in that copy. Find folds the query through the same TextFold, splits it into words and
 * estimates by sampling which word is rarest. It then scans the whole copy for that word and
 * checks the other words only within the programme each hit falls in. Find is const and only reads
 * what the constructor built.
 */
#include "core/guide/GuideSearch.h"

#include "core/guide/TextFold.h"

#include <algorithm>
#include <cstring>

namespace kora::guide {
namespace {

// The folded query's words, the longest first.
std::vector<std::string_view> Words(std::string_view folded) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    // Bytes of a multi-byte UTF-8 sequence are all 0x80 or above, so IsSpace never splits a
    // character, and runs of white space yield no empty words.
    while (i < folded.size()) {
        while (i < folded.size() && TextFold::IsSpace(folded[i])) {
            ++i;
        }
        const std::size_t begin = i;
        while (i < folded.size() && !TextFold::IsSpace(folded[i])) {
            ++i;
        }
        if (i > begin) {
            words.push_back(folded.substr(begin, i - begin));
        }
    }
    // Stable, so words of equal length keep the query's order; Find swaps only on a strictly
    // smaller count, so among words sampled equally often the longest is the one searched for
    // through all texts.
    std::stable_sort(words.begin(), words.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    return words;
}

const char* Search(const char* begin, const char* end, std::string_view word) {
    // memmem returns the first occurrence of the word in [begin, end) or null; words are never
    // empty here.
    return static_cast<const char*>(
        ::memmem(begin, static_cast<std::size_t>(end - begin), word.data(), word.size()));
}

// How often `word` occurs in samples spread over `text`, counted up to a cap: a common
// word's count reaches it soon.
std::size_t SampledCount(std::string_view text, std::string_view word) {
    constexpr std::size_t kSamples = 8;
    constexpr std::size_t kSampleBytes = 64 * 1024;
    constexpr std::size_t kCap = 256;
    std::size_t count = 0;
    // Samples are at least 64 KiB apart: a 1 MiB text is sampled at every 128 KiB, while a 100 KiB
    // text gives samples at 0 and 64 KiB, the second 36 KiB long, which together cover all of it.
    const std::size_t step = std::max(text.size() / kSamples, kSampleBytes);
    for (std::size_t at = 0; at < text.size() && count < kCap; at += step) {
        const char* begin = text.data() + at;
        const char* const end = begin + std::min(kSampleBytes, text.size() - at);
        while (count < kCap) {
            const char* hit = Search(begin, end, word);
            if (hit == nullptr) {
                break;
            }
            ++count;
            // The search resumes after the hit, so overlapping occurrences count once.
            begin = hit + word.size();
        }
    }
    return count;
}

} // namespace

GuideSearch::GuideSearch(const Guide& guide) {
    const std::vector<Programme>& programmes = guide.Programmes();
    std::size_t bytes = 0;
    for (const Programme& programme : programmes) {
        // An estimate only: folding can change a text's length, as "ẞ" (3 bytes) becomes "ss" (2);
        // the 3 is for the three line feeds.
        bytes +=
            programme.title.size() + programme.subTitle.size() + programme.description.size() + 3;
    }
    m_text.reserve(bytes);
    m_start.reserve(programmes.size() + 1);
    for (const Programme& programme : programmes) {
        m_start.push_back(m_text.size());
        for (const std::string* text :
             {&programme.title, &programme.subTitle, &programme.description}) {
            TextFold::Append(*text, m_text);
            m_text += '\n';
        }
    }
    // This closing entry lets programme i's texts end at m_start[i + 1] for the last programme
    // too.
    m_start.push_back(m_text.size());
}

std::vector<std::uint32_t> GuideSearch::Find(std::string_view query, std::size_t limit) const {
    std::vector<std::uint32_t> found;
    const std::string folded = TextFold::Of(query);
    std::vector<std::string_view> words = Words(folded);
    // A default-constructed search has an empty m_start and finds nothing.
    if (words.empty() || limit == 0 || m_start.empty()) {
        return found;
    }
    // The rarest word is searched for through all texts, and only where it is found are the
    // others looked for: with "tatort münchen" that is "tatort", found 100 times less often.
    if (words.size() > 1) {
        std::size_t fewest = SIZE_MAX;
        std::size_t rarest = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::size_t count = SampledCount(m_text, words[i]);
            if (count < fewest) {
                fewest = count;
                rarest = i;
            }
        }
        std::swap(words[0], words[rarest]);
    }
    const char* const text = m_text.data();
    const char* const end = text + m_text.size();
    const char* at = text;
    while (found.size() < limit) {
        const char* hit = Search(at, end, words.front());
        if (hit == nullptr) {
            break;
        }
        // The programme the hit is in; then the others' words within its texts only.
        const auto next =
            std::upper_bound(m_start.begin(), m_start.end(), static_cast<std::size_t>(hit - text));
        const auto index = static_cast<std::uint32_t>(next - m_start.begin() - 1);
        const char* const begin = text + m_start[index];
        const char* const stop = text + *next;
        const bool all = std::all_of(words.begin() + 1, words.end(), [&](std::string_view word) {
            return Search(begin, stop, word) != nullptr;
        });
        if (all) {
            found.push_back(index);
        }
        // Going on after this programme's texts counts each programme once and keeps the results
        // in ascending index order.
        at = stop;
    }
    return found;
}

} // namespace kora::guide
