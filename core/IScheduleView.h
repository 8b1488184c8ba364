#pragma once

namespace kora {

class CItem;

// A view of the schedule that rebuilds itself when the document asks for a refresh.
// OnUpdate may throw (a failing call to the recorder); the exception reaches whoever
// changed the schedule.
class IScheduleView {
public:
    virtual ~IScheduleView() = default;
    virtual void OnUpdate() = 0;
    // The event is about to leave the schedule and be deleted: a view (or a dialog open
    // on the event) lets go of it here.
    virtual void OnEventRemoving(const CItem& item) { (void)item; }
};

} // namespace kora
