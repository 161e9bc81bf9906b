#pragma once

#include <QHash>
#include <QList>
#include <QSet>

#include <utility>

// The rows of a console table in arrival order, with the first record of each key kept and
// later ones refused. The keys are hashed so that a long reply fills in linear time.
// KeyOf is a function object giving a record's key.
template<typename Record, typename Key, typename KeyOf>
class Vorlix_RecordList
{
public:
    bool contains(const Record &record) const { return keys.contains(KeyOf()(record)); }

    // Appends the record unless one with the same key is already listed.
    bool add(const Record &record)
    {
        const Key key = KeyOf()(record);
        if (keys.contains(key))
            return false;
        keys.insert(key);
        records.append(record);
        return true;
    }

    // Replaces the content with what adding each record in turn to an empty list would give.
    void assign(const QList<Record> &list)
    {
        clear();
        keys.reserve(list.size());
        records.reserve(list.size());
        for (const Record &record : list)
            add(record);
    }

    // The same for a list the caller gives up: its storage is taken over and the refused
    // records are squeezed out in place, so a long reply is not copied.
    void assign(QList<Record> &&list)
    {
        keys.clear();
        keys.reserve(list.size());
        records = std::exchange(list, QList<Record>());
        qsizetype kept = 0;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const Key key = KeyOf()(records.at(i));
            if (keys.contains(key))
                continue;
            keys.insert(key);
            if (kept != i)
                records[kept] = std::move(records[i]);
            ++kept;
        }
        records.resize(kept);
    }

    // Brings the rows to what assign(list) gives, changing as few rows as it can and telling
    // the listener around each change, so that views keep their selection, current row and
    // scroll position: rows missing from the list are removed, new ones inserted where the list
    // has them, kept rows whose fields differ reported as changed, and a kept row the list
    // moved is moved. A list that reorders many kept rows is taken in one reset instead. The
    // listener offers beginInsert(first, last), endInsert(), beginRemove(first, last),
    // endRemove(), beginMove(from, to), endMove(), changed(first, last), beginReset() and
    // endReset(). Returns false, having told nothing, when the list brings the same rows.
    // Leaves in list what the table let go (old records and refused ones), so that the caller
    // decides where the memory is freed.
    template<typename Listener>
    bool update(QList<Record> &list, Listener &listener)
    {
        if (list.size() == records.size() && sameKeys(list))
            return updateInPlace(list, listener);
        const QSet<Key> wanted = dedupe(list);
        if (movesNeeded(list, wanted) > kMaxMoves) {
            listener.beginReset();
            QList<Record> incoming = std::move(list);
            list = std::move(records);
            assign(std::move(incoming));
            listener.endReset();
            return true;
        }

        // Removals from the back, one run of neighbouring rows at a time.
        for (qsizetype row = records.size() - 1; row >= 0;) {
            if (wanted.contains(KeyOf()(records.at(row)))) {
                --row;
                continue;
            }
            const qsizetype last = row;
            while (row >= 0 && !wanted.contains(KeyOf()(records.at(row))))
                --row;
            const qsizetype first = row + 1;
            listener.beginRemove(int(first), int(last));
            for (qsizetype r = first; r <= last; ++r)
                keys.remove(KeyOf()(records.at(r)));
            records.remove(first, last - first + 1);
            listener.endRemove();
        }

        // Changed runs are told at the end; later steps never shift a row already passed.
        QList<std::pair<qsizetype, qsizetype>> changedRuns;
        qsizetype changedFirst = -1;
        auto flushChanged = [&](qsizetype end) {
            if (changedFirst >= 0)
                changedRuns.append({changedFirst, end - 1});
            changedFirst = -1;
        };
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Key key = KeyOf()(list.at(i));
            if (i >= records.size() || KeyOf()(records.at(i)) != key) {
                flushChanged(i);
                if (!keys.contains(key)) {
                    // A run of new rows goes in at once.
                    qsizetype end = i + 1;
                    while (end < list.size() && !keys.contains(KeyOf()(list.at(end))))
                        ++end;
                    listener.beginInsert(int(i), int(end - 1));
                    if (i == records.size())
                        records.reserve(list.size());
                    records.insert(i, end - i, Record());
                    for (qsizetype j = i; j < end; ++j) {
                        keys.insert(KeyOf()(list.at(j)));
                        records[j] = std::move(list[j]);
                    }
                    listener.endInsert();
                    i = end - 1;
                    continue;
                }
                qsizetype from = i + 1;
                while (KeyOf()(records.at(from)) != key)
                    ++from;
                listener.beginMove(int(from), int(i));
                records.move(from, i);
                listener.endMove();
            }
            if (records.at(i).sameAs(list.at(i))) {
                flushChanged(i);
            } else {
                std::swap(records[i], list[i]);
                if (changedFirst < 0)
                    changedFirst = i;
            }
        }
        flushChanged(records.size());
        tellChanged(changedRuns, listener);
        return true;
    }

    void clear()
    {
        records.clear();
        keys.clear();
    }

    int size() const { return int(records.size()); }
    bool inRange(int row) const { return row >= 0 && row < records.size(); }
    const Record &at(int row) const { return records.at(row); }

private:
    // Past this many moved rows one reset is cheaper than moving row by row.
    static constexpr qsizetype kMaxMoves = 64;
    static constexpr qsizetype kMaxChangedRuns = 32;

    // Drops the later records of a repeated key, keeping order; returns the keys.
    static QSet<Key> dedupe(QList<Record> &list)
    {
        QSet<Key> seen;
        seen.reserve(list.size());
        qsizetype kept = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Key key = KeyOf()(list.at(i));
            if (seen.contains(key))
                continue;
            seen.insert(key);
            if (kept != i)
                list[kept] = std::move(list[i]);
            ++kept;
        }
        list.resize(kept);
        return seen;
    }

    // True when the list holds the table's keys in the table's order (so no key twice).
    bool sameKeys(const QList<Record> &list) const
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (KeyOf()(records.at(i)) != KeyOf()(list.at(i)))
                return false;
        }
        return true;
    }

    // The usual refresh: the same rows in the same order, some fields changed. Nothing to hash.
    template<typename Listener>
    bool updateInPlace(QList<Record> &list, Listener &listener)
    {
        QList<std::pair<qsizetype, qsizetype>> changedRuns;
        qsizetype first = -1;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (records.at(i).sameAs(list.at(i))) {
                if (first >= 0)
                    changedRuns.append({first, i - 1});
                first = -1;
                continue;
            }
            std::swap(records[i], list[i]);
            if (first < 0)
                first = i;
        }
        if (first >= 0)
            changedRuns.append({first, list.size() - 1});
        if (changedRuns.isEmpty())
            return false;
        tellChanged(changedRuns, listener);
        return true;
    }

    template<typename Listener>
    static void tellChanged(const QList<std::pair<qsizetype, qsizetype>> &changedRuns, Listener &listener)
    {
        // A ban list whose times all count down changes in thousands of short runs: past a few
        // dozen, one notice over the whole span costs the views far less than one per run.
        if (changedRuns.size() > kMaxChangedRuns) {
            listener.changed(int(changedRuns.first().first), int(changedRuns.last().second));
        } else {
            for (const auto &run : changedRuns)
                listener.changed(int(run.first), int(run.second));
        }
    }

    // How many kept rows stand in another order in the list than in the table (an upper bound
    // of the moves the update makes).
    qsizetype movesNeeded(const QList<Record> &list, const QSet<Key> &wanted) const
    {
        qsizetype moves = 0;
        qsizetype row = 0;
        for (const Record &record : list) {
            const Key key = KeyOf()(record);
            if (!keys.contains(key))
                continue;
            while (row < records.size() && !wanted.contains(KeyOf()(records.at(row))))
                ++row;
            if (row < records.size() && KeyOf()(records.at(row)) != key)
                ++moves;
            ++row;
        }
        return moves;
    }

    QList<Record> records;
    QSet<Key> keys;
};
