#pragma once

#include <QHash>
#include <QList>
#include <QSet>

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
