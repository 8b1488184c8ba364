#pragma once

#include "core/CItem.h"
#include "core/EventOutcomes.h"

#include <string>
#include <vector>

namespace kora {

// Events and date-times as the JSON objects the command-line modes print.
class EventJson {
public:
    // {"status":N,"dt":D}, D printed so that it reads back as the same double.
    static std::string DateTime(const COleDateTime& value);
    // {"station":..., "title":..., "description":..., "start":{...}, "end":{...},
    //  "transportStreamId":N, "serviceId":N[, "status":N]}
    static std::string Event(const CItem& item, bool withStatus);
    // {"events":[...]}, each event with its status: the schedule as --dump --json and
    // the bus's ListEvents give it.
    static std::string Schedule(const CItemArray& items);
    // With `outcomes`, an event whose outcome is known carries it: "outcome" ("recorded",
    // "failed", ...) and "reason" beside it.
    static std::string Schedule(const std::vector<const CItem*>& items,
                                const EventOutcomes* outcomes = nullptr);
};

} // namespace kora
