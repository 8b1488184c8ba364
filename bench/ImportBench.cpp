// Importing one typical event file into the schedule, beside a bare libxml2 parse of
// the same file; and reading a hostile one of 979 KB with 90,000 attributes on one
// element (libxml2 alone spends tens of seconds on it).
#include "bench/NullServices.h"
#include "core/CKoraSchedulerDoc.h"
#include "import/CEventFileReader.h"
#include "store/ScheduleFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <libxml/parser.h>
#include <unistd.h>

namespace {

using kora::bench::NullSink;

const std::string& EventFilePath() {
    static const std::string path = [] {
        char folder[] = "/tmp/kora-import-bench-XXXXXX";
        const std::string base = mkdtemp(folder);
        const std::string file = base + "/event.tvpi";
        std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<tvpi>
  <event>
    <station>Das Erste HD</station>
    <start-date>20040315</start-date>
    <start-time>20:15</start-time>
    <end-date>20040315</end-date>
    <end-time>21:45</end-time>
    <program-title>Tatort: Der Fall Holdt</program-title>
    <program-description>Kommissarin Lindholm ermittelt in einem Entführungsfall, der sie
an ihre Grenzen bringt. Die Frau eines Bankfilialleiters wird entführt, der Täter verlangt
Lösegeld, und nichts ist so, wie es zunächst scheint.</program-description>
    <rf-channel>1101,28106</rf-channel>
  </event>
</tvpi>
)";
        return file;
    }();
    return path;
}

void BM_ImportEventFile(benchmark::State& state) {
    NullSink sink;
    kora::ScheduleFile storage;
    kora::CKoraSchedulerDoc doc(sink, storage,
                                [&sink] { return std::make_unique<kora::CEventFileReader>(sink); });
    doc.m_nEpgTimeOffset = 2;
    const std::string& path = EventFilePath();
    for (auto _ : state) {
        doc.ImportEventFile(path);
        if (doc.Items().size() != 1) {
            state.SkipWithError("import failed");
        }
        doc.SetEvents({});
    }
}
BENCHMARK(BM_ImportEventFile)->Unit(benchmark::kMicrosecond);

void BM_BareLibxml2Parse(benchmark::State& state) {
    const std::string& path = EventFilePath();
    for (auto _ : state) {
        xmlDocPtr document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
        if (document == nullptr) {
            state.SkipWithError("parse failed");
        }
        xmlFreeDoc(document);
    }
}
BENCHMARK(BM_BareLibxml2Parse)->Unit(benchmark::kMicrosecond);

// The attribute flood: refused before libxml2 builds it.
void BM_ReadAttributeFlood(benchmark::State& state) {
    char folder[] = "/tmp/kora-import-bench-XXXXXX";
    const std::string file = std::string(mkdtemp(folder)) + "/attributes.tvpi";
    {
        std::ofstream out(file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tvpi>\n  <event";
        for (int i = 0; i < 90000; ++i) {
            out << " a" << i << "=\"x\"";
        }
        out << ">\n    <station>Das Erste HD</station>\n  </event>\n</tvpi>\n";
    }
    NullSink sink;
    for (auto _ : state) {
        kora::CEventFileReader reader(sink);
        if (reader.Read(file)) {
            state.SkipWithError("the flood was read");
        }
    }
    std::remove(file.c_str());
}
BENCHMARK(BM_ReadAttributeFlood)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
