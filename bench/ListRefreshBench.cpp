// A refresh of the event list with 10,000 events (no recorder calls: every event is over),
// beside a QTableView reset over a trivial model of the same rows and columns. Both views
// are shown (offscreen) and laid out after the reset.
#include "core/CKoraSchedulerDoc.h"
#include "store/ScheduleFile.h"
#include "ui/window/EventListView.h"
#include "ui/window/ScheduleModel.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

namespace {

constexpr int kEvents = 10000;

class NoMessages : public kora::IMessageSink {
public:
    void ShowMessage(const std::string&, Icon) override {}
};

// The same rows as fixed texts.
class TrivialModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : kEvents;
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Record %1").arg(index.row()))
                                       : QVariant();
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
};

kora::CKoraSchedulerDoc& Schedule() {
    static NoMessages messages;
    static kora::ScheduleFile storage;
    static kora::CKoraSchedulerDoc doc(messages, storage, nullptr);
    if (doc.Items().empty()) {
        for (int i = 0; i < kEvents; ++i) {
            auto item = std::make_unique<kora::CItem>();
            item->m_strStation = "Station " + std::to_string(i % 40);
            item->m_strTitle = "Programme " + std::to_string(i);
            item->m_dtStart = kora::COleDateTime(38144.84375 + i / 24.0, kora::COleDateTime::valid);
            item->m_dtEnd = kora::COleDateTime(38144.875 + i / 24.0, kora::COleDateTime::valid);
            item->m_nStatus = kora::EventStatus::expired;
            doc.AppendAsLoaded(std::move(item));
        }
    }
    return doc;
}

void SchedulerList(benchmark::State& state) {
    kora::CKoraSchedulerDoc& doc = Schedule();
    kora::ScheduleModel model(doc);
    kora::EventListView view(model);
    view.ApplySort(static_cast<int>(state.range(0)), true);
    view.resize(760, 400);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        doc.UpdateAllViews();
        QApplication::processEvents();
    }
}
BENCHMARK(SchedulerList)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->ArgName("sort column")
    ->Unit(benchmark::kMillisecond);

void TrivialTable(benchmark::State& state) {
    TrivialModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(760, 400);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        model.Reset();
        QApplication::processEvents();
    }
}
BENCHMARK(TrivialTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
