#pragma once

#include <QTableView>

namespace kora {

class CItem;
class ScheduleModel;
class ScheduleSortProxy;

// The event list: a report of the schedule's rows with full-row selection of several
// rows, sorted by a click on a column's header (the arrow shows the column and the
// direction). It keeps the selection mark, the row on which the user last started a
// selection, and its scroll position across refreshes.
class EventListView : public QTableView {
    Q_OBJECT

public:
    EventListView(ScheduleModel& model, QWidget* parent = nullptr);

    // Sorts by `column` (0-5) in the direction given and shows the arrow there.
    void ApplySort(int column, bool ascending);
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending; }

    // The event of the row holding the selection mark, or null.
    const CItem* MarkedEvent() const;
    // The events of the selected rows, top to bottom.
    std::vector<const CItem*> SelectedEvents() const;
    int SelectedCount() const;
    void SelectAllRows();
    // Starts a selection on a row, as a click does (for the commands' tests).
    void MarkRow(int row);
    // Selects the event with this station and start, if it is in the list.
    void SelectEvent(const std::string& station, double start);

signals:
    // The user clicked a header: the column and direction chosen by the click rule.
    void sortChanged(int column, bool ascending);
    void contextMenuAt(const QPoint& globalPosition);
    // A double click anywhere in the list, on a row or not.
    void doubleClickedAnywhere();
    void selectedEventsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void HeaderClicked(int column);

    ScheduleModel& m_model;
    ScheduleSortProxy* m_proxy;
    int m_sortColumn = 0;
    bool m_ascending = true;
    QPersistentModelIndex m_mark;
    int m_scrollBeforeReset = 0;
};

} // namespace kora
