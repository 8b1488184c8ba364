// The programme guide's figures on two weeks of 200 channels (about 60,000 programmes,
// 42 MB, written by bench/scripts/make_guide.py): reading it plain and gzip-compressed,
// beside libxml2's push parser alone with no callbacks; building the search; and one query
// per keystroke, as the prefixes of "tatort" are typed, two words, and a word found nowhere
// (a pass over every text).
//
// `guide_bench --load-only FILE` only reads FILE and prints what it holds, for
// bench/scripts/guide-figures.sh to measure the whole process.
#include "core/guide/GuideSearch.h"
#include "import/guide/XmltvReader.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <libxml/parser.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using kora::guide::Guide;
using kora::guide::GuideSearch;
using kora::guide::XmltvReader;

constexpr std::size_t kResultLimit = 500; // what a result list shows

// The guide written once per run into a fresh folder, by the generator the figures'
// script uses, and removed at the end.
class GuideFiles {
public:
    GuideFiles() {
        char folder[] = "/tmp/kora-guide-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_folder = folder;
        plain = m_folder + "/guide.xml";
        gzip = m_folder + "/guide.xml.gz";
        const std::string script = std::string(KORA_SOURCE_DIR) + "/bench/scripts/make_guide.py";
        for (const bool compressed : {false, true}) {
            std::string command = "python3 '";
            command += script;
            command += "' --output '";
            command += compressed ? gzip : plain;
            command += compressed ? "' --gzip" : "'";
            if (std::system(command.c_str()) != 0) {
                std::cerr << "guide_bench: " << command << " failed\n";
                std::exit(1);
            }
        }
    }
    ~GuideFiles() {
        std::remove(plain.c_str());
        std::remove(gzip.c_str());
        ::rmdir(m_folder.c_str());
    }
    GuideFiles(const GuideFiles&) = delete;
    GuideFiles& operator=(const GuideFiles&) = delete;

    std::string plain;
    std::string gzip;

private:
    std::string m_folder;
};

const GuideFiles& Files() {
    static const GuideFiles files;
    return files;
}

const Guide& LoadedGuide() {
    static const Guide guide = XmltvReader::ReadFiles({Files().plain});
    return guide;
}

const GuideSearch& Search() {
    static const GuideSearch search(LoadedGuide());
    return search;
}

void ReadGuide(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const Guide guide = XmltvReader::ReadFiles({path});
        if (guide.Programmes().size() < 50000 || !guide.Problems().empty()) {
            state.SkipWithError("the guide was not read whole");
        }
        benchmark::DoNotOptimize(guide.Programmes().data());
    }
    state.counters["programmes"] = static_cast<double>(LoadedGuide().Programmes().size());
}

void BM_ReadGuide(benchmark::State& state) {
    ReadGuide(state, Files().plain);
}
BENCHMARK(BM_ReadGuide)->Unit(benchmark::kMillisecond);

void BM_ReadGuideGzip(benchmark::State& state) {
    ReadGuide(state, Files().gzip);
}
BENCHMARK(BM_ReadGuideGzip)->Unit(benchmark::kMillisecond);

// The floor under BM_ReadGuide: the same bytes through libxml2's push parser, no callbacks.
void BM_LibxmlPushParseOnly(benchmark::State& state) {
    std::ifstream in(Files().plain, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    for (auto _ : state) {
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
        xmlCtxtUseOptions(context, XML_PARSE_NONET);
        constexpr std::size_t kChunk = 64 * 1024;
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            const std::size_t size = std::min(kChunk, bytes.size() - at);
            xmlParseChunk(context, bytes.data() + at, static_cast<int>(size), 0);
        }
        xmlParseChunk(context, nullptr, 0, 1);
        if (!context->wellFormed) {
            state.SkipWithError("not well-formed");
        }
        xmlFreeParserCtxt(context);
    }
}
BENCHMARK(BM_LibxmlPushParseOnly)->Unit(benchmark::kMillisecond);

void BM_BuildSearch(benchmark::State& state) {
    const Guide& guide = LoadedGuide();
    for (auto _ : state) {
        const GuideSearch search(guide);
        benchmark::DoNotOptimize(search.ProgrammeCount());
    }
}
BENCHMARK(BM_BuildSearch)->Unit(benchmark::kMillisecond);

// One query as the user has typed it so far.
void BM_SearchKeystroke(benchmark::State& state, const char* query) {
    const GuideSearch& search = Search();
    std::size_t found = 0;
    for (auto _ : state) {
        found = search.Find(query, kResultLimit).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_SearchKeystroke, t, "t")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, ta, "ta")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, tat, "tat")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, tato, "tato")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, tator, "tator")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, tatort, "tatort")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, two_words, "tatort münchen")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, upper_case, "TATORT MÜNCHEN")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchKeystroke, nowhere, "zeppelin")->Unit(benchmark::kMicrosecond);

int LoadOnly(const char* path) {
    const Guide guide = XmltvReader::ReadFiles({path});
    std::cout << path << ": " << guide.Channels().size() << " channels, "
              << guide.Programmes().size() << " programmes, " << guide.Problems().size()
              << " problems\n";
    return guide.Programmes().empty() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load-only") == 0) {
        return LoadOnly(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
