#pragma once

#include "core/NewEvent.h"
#include "core/guide/GuideData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kora {

// The event that records a programme of the guide, as the values of its event file: the
// station and numbers of the recorder channel, the programme's title, its sub-title and
// description as the description, and its start and stop (exact moments) as the local
// times they are here, written in programme-guide time by the import's rule. None when a
// time cannot be written (beyond the years the schedule holds).
class ProgrammeEvent {
public:
    static std::optional<NewEvent> Of(const guide::Programme& programme, const std::string& station,
                                      int transportStreamId, int serviceId,
                                      std::int32_t offsetHours, bool utc);
};

} // namespace kora
