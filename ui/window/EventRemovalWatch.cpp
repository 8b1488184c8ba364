/*
 * Listens as one of the document's views from construction to destruction. When the watched event
 * is about to be removed, it drops the pointer and calls back, so the callback runs at most once.
 */
#include "ui/window/EventRemovalWatch.h"

#include "core/CKoraSchedulerDoc.h"

namespace kora {

EventRemovalWatch::EventRemovalWatch(CKoraSchedulerDoc& doc, const CItem* item,
                                     std::function<void()> removed)
    : m_doc(doc), m_item(item), m_removed(std::move(removed)) {
    m_doc.AddView(this);
}

EventRemovalWatch::~EventRemovalWatch() {
    m_doc.RemoveView(this);
}

void EventRemovalWatch::OnEventRemoving(const CItem& item) {
    if (&item == m_item && m_removed) {
        m_item = nullptr;
        m_removed();
    }
}

} // namespace kora
