#include "console/Vorlix_ListReader.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

Vorlix_ListReader::Vorlix_ListReader(QObject *parent)
    : QObject(parent)
{
}

// A worker still reading when the reader goes finishes into a promise nobody watches.
Vorlix_ListReader::~Vorlix_ListReader() = default;

void Vorlix_ListReader::read(qsizetype length, Read work)
{
    if (length < kBackgroundChars) {
        if (queue.isEmpty()) {
            work()();
            return;
        }
        queue.append(Job{work(), nullptr}); // behind a reading still on its way
        return;
    }
    // Shared, because the pool's task must be copyable.
    auto promise = std::make_shared<QPromise<Apply>>();
    Job job;
    job.reading = new QFutureWatcher<Apply>(this);
    QObject::connect(job.reading, &QFutureWatcherBase::finished, this, &Vorlix_ListReader::applyReady);
    job.reading->setFuture(promise->future());
    queue.append(job);
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

void Vorlix_ListReader::applyReady()
{
    while (!queue.isEmpty()) {
        Job job = queue.first();
        if (job.reading) {
            if (!job.reading->isFinished())
                return;
            job.apply = job.reading->result();
            job.reading->deleteLater();
        }
        queue.removeFirst();
        // An apply may hand in further replies (through a nested event loop): they queue behind.
        if (job.apply)
            job.apply();
    }
    emit idle();
}
