#pragma once

#include "core/guide/GuideData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kora::guide {

class GuideBuilder;

// A programme guide read from one or more files: its channels in the order the files
// declare them, its programmes sorted by channel and start (the programmes of one channel
// do not overlap), and the problems met while reading. Built by GuideBuilder; read-only
// afterwards, so one guide may be read from several threads at once.
class Guide {
public:
    Guide() = default;

    const std::vector<GuideChannel>& Channels() const { return m_channels; }
    const std::vector<Programme>& Programmes() const { return m_programmes; }
    const std::vector<GuideProblem>& Problems() const { return m_problems; }

    // The index of the channel with this XMLTV id (compared exactly).
    std::optional<std::uint32_t> FindChannel(std::string_view id) const;

    // The programmes of one channel, by start; empty for an index out of range.
    std::span<const Programme> ProgrammesOf(std::uint32_t channel) const;
    // Those of one channel that are on air at some time in [from, to).
    std::span<const Programme> ProgrammesBetween(std::uint32_t channel, std::int64_t from,
                                                 std::int64_t to) const;
    // The index in Programmes() of a programme of this guide.
    std::size_t IndexOf(const Programme& programme) const {
        return static_cast<std::size_t>(&programme - m_programmes.data());
    }

private:
    friend class GuideBuilder;

    std::vector<GuideChannel> m_channels;
    std::vector<Programme> m_programmes;
    std::vector<GuideProblem> m_problems;
    // The programmes of channel c are [m_channelStart[c], m_channelStart[c + 1]).
    std::vector<std::size_t> m_channelStart;
    // (id, channel index) sorted by id.
    std::vector<std::pair<std::string, std::uint32_t>> m_idIndex;
};

} // namespace kora::guide
