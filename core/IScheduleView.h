#pragma once

namespace kora {

// A view of the schedule that rebuilds itself when the document asks for a refresh.
// OnUpdate may throw (a failing call to the recorder); the exception reaches whoever
// changed the schedule.
class IScheduleView {
public:
    virtual ~IScheduleView() = default;
    virtual void OnUpdate() = 0;
};

} // namespace kora
