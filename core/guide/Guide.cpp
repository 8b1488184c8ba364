#include "core/guide/Guide.h"

#include <algorithm>

namespace kora::guide {

std::optional<std::uint32_t> Guide::FindChannel(std::string_view id) const {
    const auto it =
        std::lower_bound(m_idIndex.begin(), m_idIndex.end(), id,
                         [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (it == m_idIndex.end() || it->first != id) {
        return std::nullopt;
    }
    return it->second;
}

std::span<const Programme> Guide::ProgrammesOf(std::uint32_t channel) const {
    if (channel >= m_channels.size()) {
        return {};
    }
    return std::span<const Programme>(m_programmes)
        .subspan(m_channelStart[channel], m_channelStart[channel + 1] - m_channelStart[channel]);
}

std::span<const Programme> Guide::ProgrammesBetween(std::uint32_t channel, std::int64_t from,
                                                    std::int64_t to) const {
    const std::span<const Programme> all = ProgrammesOf(channel);
    if (from >= to) {
        return {};
    }
    // One channel's programmes do not overlap, so their stops rise with their starts.
    const auto first = std::partition_point(all.begin(), all.end(),
                                            [from](const Programme& p) { return p.stop <= from; });
    const auto last =
        std::partition_point(first, all.end(), [to](const Programme& p) { return p.start < to; });
    return {first, last};
}

} // namespace kora::guide
