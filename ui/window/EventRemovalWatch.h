#pragma once

#include "core/IScheduleView.h"

#include <functional>

namespace kora {

class CKoraSchedulerDoc;

// Tells, once, when one event leaves the schedule: a dialog open on the event lets go
// of it before it is deleted.
class EventRemovalWatch : public IScheduleView {
public:
    EventRemovalWatch(CKoraSchedulerDoc& doc, const CItem* item, std::function<void()> removed);
    ~EventRemovalWatch() override;
    EventRemovalWatch(const EventRemovalWatch&) = delete;
    EventRemovalWatch& operator=(const EventRemovalWatch&) = delete;

    void OnUpdate() override {}
    void OnEventRemoving(const CItem& item) override;

private:
    CKoraSchedulerDoc& m_doc;
    const CItem* m_item;
    std::function<void()> m_removed;
};

} // namespace kora
