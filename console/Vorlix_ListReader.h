#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <utility>

// Reads list replies for the console tables, long ones on a worker thread so that the event loop
// keeps running, and applies the readings strictly in the order the replies came. A short reply
// with nothing ahead of it is read and applied at once, within the call.
class Vorlix_ListReader : public QObject
{
    Q_OBJECT

public:
    // Replies from this many characters on are read in the background.
    static constexpr qsizetype kBackgroundChars = 32 * 1024;
    static constexpr qsizetype kBackgroundRows = 1000;

    // What applies a reading to the tables; runs on the reader's thread.
    using Apply = std::function<void()>;
    // Reads a reply (on any thread: it may touch nothing but its own data) and returns what
    // applies the reading.
    using Read = std::function<Apply()>;

    explicit Vorlix_ListReader(QObject *parent = nullptr);
    ~Vorlix_ListReader() override;

    // Reads a reply of the given length and applies the reading after every earlier one.
    void read(qsizetype length, Read work);
    // True while readings wait to be applied.
    bool isBusy() const { return !queue.isEmpty(); }

    // Frees a long list on a worker thread: freeing many thousand rows made elsewhere costs the
    // event loop about as much as reading them.
    template<typename List>
    static void discard(List list)
    {
        if (list.size() < kBackgroundRows)
            return;
        QThreadPool::globalInstance()->start([old = std::move(list)]() mutable { old = List(); });
    }

Q_SIGNALS:
    // Every reading handed in so far has been applied.
    void idle();

private:
    struct Job
    {
        Apply apply;                              // set when read at once
        QFutureWatcher<Apply> *reading = nullptr; // set while a worker reads
    };
    void applyReady();

    QList<Job> queue;
};
