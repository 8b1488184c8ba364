#pragma once

#include "core/CItem.h"

#include <cstddef>
#include <iterator>

namespace kora {

// A read-only look at the schedule's events in their order. Each element is a
// `const CItem*`, so that whoever reads the schedule cannot change an event behind the
// document's back: changes go through the document's methods, which count them.
// It refers to the list; a change of the schedule may leave an iterator dangling.
class ScheduleItems {
public:
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = const CItem*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const CItem*;

        Iterator() = default;
        explicit Iterator(CItemArray::const_iterator at) : m_at(at) {}
        const CItem* operator*() const { return m_at->get(); }
        const CItem* operator[](difference_type n) const { return m_at[n].get(); }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        Iterator operator++(int) { return Iterator(m_at++); }
        Iterator& operator--() {
            --m_at;
            return *this;
        }
        Iterator operator--(int) { return Iterator(m_at--); }
        Iterator& operator+=(difference_type n) {
            m_at += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            m_at -= n;
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return a.m_at - b.m_at;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.m_at <=> b.m_at; }

    private:
        CItemArray::const_iterator m_at;
    };

    // Implicit, so that a list of the tests' or benchmarks' own making reads the same way.
    ScheduleItems(const CItemArray& items)
        : m_items(&items) {} // NOLINT(google-explicit-constructor)

    std::size_t size() const { return m_items->size(); }
    bool empty() const { return m_items->empty(); }
    const CItem* operator[](std::size_t index) const { return (*m_items)[index].get(); }
    const CItem* front() const { return m_items->front().get(); }
    const CItem* back() const { return m_items->back().get(); }
    Iterator begin() const { return Iterator(m_items->begin()); }
    Iterator end() const { return Iterator(m_items->end()); }

private:
    const CItemArray* m_items;
};

} // namespace kora
