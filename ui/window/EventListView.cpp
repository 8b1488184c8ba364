/*
 * Shows the ScheduleModel through a ScheduleSortProxy owned by the view, so each row the view
 * hands out is mapped back to the model before EventAt or RowOf is asked. The constructor sizes
 * columns from the model's widths, scaled with the font and never narrower than the header or the
 * status texts. Header clicks pass through HeaderClicked to ApplySort and out as sortChanged. The
 * mouse and key handlers keep m_mark, the selection's anchor, which MarkedEvent reads, and a model
 * reset restores the scroll value saved just before it.
 */
#include "ui/window/EventListView.h"

#include "core/EventStatus.h"
#include "ui/DialogUnits.h"
#include "ui/window/OutcomeText.h"
#include "ui/window/ScheduleModel.h"
#include "ui/window/ScheduleSortProxy.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

namespace kora {

EventListView::EventListView(ScheduleModel& model, QWidget* parent)
    : QTableView(parent), m_model(model), m_proxy(new ScheduleSortProxy(this)) {
    m_proxy->setSourceModel(&model);
    m_proxy->setDynamicSortFilter(true);
    setModel(m_proxy);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths are pixels of a font whose average character is 6 pixels wide; a larger
    // font widens them alike.
    const double scale = std::max(1.0, DialogUnits(this).X(4) / 6.0);
    // A translation may need more room than the English texts: no column is narrower than
    // its header, nor the status column than its longest state (a waiting or recording
    // event's with the conflict mark before it).
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) +
                             fontMetrics().averageCharWidth());
    // Widest status text: each state's text plus margins, and for on and active also the icon and
    // a 4-pixel gap before it. Example: a 60-pixel text with 16-pixel icons needs 60 + margins +
    // 20.
    int status = 0;
    for (const EventStatus state :
         {EventStatus::expired, EventStatus::on, EventStatus::off, EventStatus::active}) {
        const bool marked = state == EventStatus::on || state == EventStatus::active;
        status = std::max(status, fontMetrics().horizontalAdvance(
                                      ScheduleModel::StateText(static_cast<int>(state))) +
                                      margins + (marked ? iconSize().width() + 4 : 0));
    }
    // An expired event with the outcome most often seen beside it.
    status = std::max(status, fontMetrics().horizontalAdvance(ScheduleModel::tr("%1, %2").arg(
                                  ScheduleModel::StateText(0), OutcomeText::Of("recorded"))) +
                                  margins);
    for (int column = 0; column < ScheduleModel::kColumns; ++column) {
        // Example: at scale 1.5 a model width of 100 becomes 150, then rises to the header's size
        // hint if that is wider.
        int width = std::max(static_cast<int>(ScheduleModel::kWidths[column] * scale),
                             horizontalHeader()->sectionSizeHint(column));
        if (column == ScheduleModel::kStatusColumn) {
            width = std::max(width, status);
        }
        setColumnWidth(column, width);
    }
    setAccessibleName(tr("Scheduled events"));
    // Qt's own header sorting is not enabled; a click is turned into ApplySort on the proxy
    // instead.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &EventListView::HeaderClicked);
    // A refresh rebuilds the rows: the scroll position stays where the user left it.
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_scrollBeforeReset = verticalScrollBar()->value(); });
    // Runs after the proxy rebuilt its rows. The old selection went with the old indices, so
    // listeners are told the selected events changed.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        verticalScrollBar()->setValue(m_scrollBeforeReset);
        emit selectedEventsChanged();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EventListView::selectedEventsChanged);
}

void EventListView::ApplySort(int column, bool ascending) {
    m_sortColumn = column;
    m_ascending = ascending;
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Columns whose rows all compare equal keep the document's order without sorting.
    const bool allEqual =
        column == 0 || column == 3 || column < 0 || column >= ScheduleModel::kColumns;
    // Sorting the proxy by -1 restores the source order. Columns 0 and 3 take this path too, yet
    // their arrow is still shown.
    m_proxy->sort(allEqual ? -1 : column, order);
    // The header draws Qt's ascending order as a downward arrow; the list's arrow points
    // up for ascending.
    horizontalHeader()->setSortIndicator(column >= 0 && column < ScheduleModel::kColumns ? column
                                                                                         : -1,
                                         ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void EventListView::HeaderClicked(int column) {
    // Clicking the sorted column flips its direction; any other column starts ascending.
    const bool ascending = column == m_sortColumn ? !m_ascending : true;
    ApplySort(column, ascending);
    emit sortChanged(column, ascending);
}

const CItem* EventListView::MarkedEvent() const {
    if (!m_mark.isValid()) {
        return nullptr;
    }
    // The persistent mark follows its row through sorting. It is invalid when never set or when
    // its row or the model was reset, and then the result is null.
    return m_model.EventAt(m_proxy->mapToSource(m_mark).row());
}

std::vector<const CItem*> EventListView::SelectedEvents() const {
    std::vector<const CItem*> events;
    // selectedRows comes in the order rows were selected; sorting by view row gives top to bottom
    // as shown. Rows whose model row yields no event are skipped.
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        if (const CItem* item = m_model.EventAt(m_proxy->mapToSource(row).row())) {
            events.push_back(item);
        }
    }
    return events;
}

int EventListView::SelectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

void EventListView::SelectAllRows() {
    // Row by row, the count read anew each time, as the list's own command does.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        selectionModel()->select(m_proxy->index(row, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void EventListView::MarkRow(int row) {
    const QModelIndex index = m_proxy->index(row, 0);
    // ClearAndSelect with Rows replaces the whole selection with this row, and the row becomes the
    // mark, as a plain click does.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    m_mark = index;
}

void EventListView::SelectEvent(const std::string& station, double start) {
    const int row = m_model.RowOf(station, start);
    if (row < 0) {
        return;
    }
    // While sorted, the model's row and the shown row differ, so the index is mapped through the
    // proxy.
    const QModelIndex shown = m_proxy->mapFromSource(m_model.index(row, 0));
    MarkRow(shown.row());
    scrollTo(shown);
}

void EventListView::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    // The base handler updates the selection first. The clicked row then becomes the mark unless
    // Shift extends from the old one; a click on empty space keeps the old mark.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        m_mark = index.isValid() ? QPersistentModelIndex(index) : m_mark;
    }
}

void EventListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // From the keyboard: 5 pixels inside the list's top-left corner.
        emit contextMenuAt(viewport()->mapToGlobal(QPoint(5, 5)));
        return;
    }
    QTableView::keyPressEvent(event);
    // After the base handler moves the current row, it becomes the mark only if it is selected and
    // Shift is up. Shift+arrows therefore extend from the old mark, and moves that do not select
    // leave the mark alone.
    if (!(event->modifiers() & Qt::ShiftModifier) && currentIndex().isValid() &&
        selectionModel()->isSelected(currentIndex())) {
        m_mark = currentIndex();
    }
}

void EventListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // Every left double click is reported, on a row or not; the receiver decides what it means.
    if (event->button() == Qt::LeftButton) {
        emit doubleClickedAnywhere();
    }
}

void EventListView::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened by the mouse appears at the pointer; one opened from the keyboard appears at
    // the same corner point the Menu and Shift+F10 keys use.
    emit contextMenuAt(event->reason() == QContextMenuEvent::Mouse
                           ? event->globalPos()
                           : viewport()->mapToGlobal(QPoint(5, 5)));
}

} // namespace kora
