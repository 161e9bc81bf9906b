#pragma once

#include <QHash>
#include <QList>
#include <QSet>

#include <utility>

// The rows of a console table in arrival order, with the first record of each key kept and
// later ones refused. The keys are hashed so that a long reply fills in linear time.
// KeyOf is a function object giving a record's key.
template <typename Record, typename Key, typename KeyOf>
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
        records = std::move(list);
        list.clear();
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

    void clear()
    {
        records.clear();
        keys.clear();
    }

    int size() const { return int(records.size()); }
    bool inRange(int row) const { return row >= 0 && row < records.size(); }
    const Record &at(int row) const { return records.at(row); }

private:
    QList<Record> records;
    QSet<Key> keys;
};
