#pragma once

#include "core/guide/Guide.h"
#include "core/guide/GuideSearch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

class QThread;

namespace kora {

// A programme guide read and made searchable, ready for the window.
struct LoadedGuide {
    guide::Guide guide;
    guide::GuideSearch search;
    std::vector<std::string> files;
    std::int64_t milliseconds = 0; // how long reading and indexing took
    std::string failure;           // why there is no guide at all (memory), else empty
};

// Reads the guide files on a thread of its own, so that a guide of tens of thousands of
// programmes never holds up the window or the clock, and hands the result over on the
// thread that asked. A load asked for while one runs replaces it: the older result is
// dropped when it comes. Going away while a load runs waits for it to end (reading cannot
// be interrupted part-way), so that no thread is left reading while the program ends.
class GuideLoader : public QObject {
    Q_OBJECT

public:
    explicit GuideLoader(QObject* parent = nullptr);
    ~GuideLoader() override;

    void Load(std::vector<std::string> files);
    bool IsLoading() const { return m_running > 0; }

signals:
    void loaded(std::shared_ptr<const kora::LoadedGuide> guide);

private:
    std::uint64_t m_generation = 0;
    int m_running = 0;
    std::vector<QPointer<QThread>> m_threads;
};

} // namespace kora
