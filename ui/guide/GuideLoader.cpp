/*
 * Runs each load on a new low-priority thread that fills a shared LoadedGuide. The result is then
 * emitted from this object's thread, but only if no later Load was asked for. A generation number
 * decides which result is current, m_running counts threads not yet finished, and m_threads tracks
 * live threads so the destructor can wait for them.
 */
#include "ui/guide/GuideLoader.h"

#include "import/guide/XmltvReader.h"

#include <chrono>
#include <new>

#include <QPointer>
#include <QThread>

namespace kora {

GuideLoader::GuideLoader(QObject* parent) : QObject(parent) {
    qRegisterMetaType<std::shared_ptr<const LoadedGuide>>();
}

GuideLoader::~GuideLoader() {
    for (const QPointer<QThread>& thread : m_threads) {
        if (thread) {
            // Disconnected first, so the finished handler cannot run on an object being destroyed.
            thread->disconnect(this);
            thread->wait();
        }
    }
}

void GuideLoader::Load(std::vector<std::string> files) {
    // Suppose loads 1 and 2 are asked for in turn. Load 1's result arrives with generation 1
    // against a current 2 and is dropped, though m_running still falls to 1.
    const std::uint64_t generation = ++m_generation;
    auto result = std::make_shared<LoadedGuide>();
    result->files = std::move(files);
    QThread* thread = QThread::create([result] {
        const auto began = std::chrono::steady_clock::now();
        try {
            result->guide = guide::XmltvReader::ReadFiles(result->files);
            result->search = guide::GuideSearch(result->guide);
        } catch (const std::bad_alloc&) {
            // The partial guide is replaced by empty ones to give back memory. The failure text is
            // only marked for translation here; the window translates it in this context.
            result->guide = guide::Guide();
            result->search = guide::GuideSearch();
            result->failure = QT_TRANSLATE_NOOP(
                "kora::GuideLoader", "There is not enough memory for the programme guide.");
        }
        result->milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - began)
                                   .count();
    });
    ++m_running;
    // Threads deleted after finishing show as null QPointers and are pruned here.
    std::erase_if(m_threads, [](const QPointer<QThread>& done) { return done.isNull(); });
    m_threads.emplace_back(thread);
    // Delivered on this object's thread; nothing is delivered once it is gone.
    connect(thread, &QThread::finished, this, [this, generation, result] {
        --m_running;
        if (generation == m_generation) {
            emit loaded(result);
        }
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

} // namespace kora
