/*
 * A sort-and-filter proxy. kindOf ranks each display text as a number, a clock time, Permanent or
 * a word; textLessThan compares the ranks first and then the values or letters. filterAcceptsRow
 * matches the filter text against the chosen columns.
 */
#include "console/Vorlix_ListFilter.h"

#include "console/Vorlix_DurationText.h"

namespace {

const QString kPermanent = QStringLiteral("Permanent");

// The sort rank of a text: numbers, then clock times, then "Permanent", then other words.
enum class Kind {
    Number,
    Time,
    Permanent,
    Word
};

Kind kindOf(const QString &text, qint64 &value)
{
    bool ok = false;
    // Whole numbers are tried first, so a profile "12" ranks as a number, while "12:00" fails here
    // and becomes a time of 720 seconds.
    value = text.toLongLong(&ok);
    if (ok)
        return Kind::Number;
    value = Vorlix_DurationText::seconds(text);
    if (value >= 0)
        return Kind::Time;
    if (text.compare(kPermanent, Qt::CaseInsensitive) == 0)
        return Kind::Permanent;
    return Kind::Word;
}

} // namespace

Vorlix_ListFilter::Vorlix_ListFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Rows keep the order the server lists them in until a header is clicked.
    setDynamicSortFilter(true);
}

void Vorlix_ListFilter::setFilterColumns(const QList<int> &filterColumns)
{
    columns = filterColumns;
    invalidateFilter();
}

void Vorlix_ListFilter::setFilterText(const QString &filter)
{
    const QString simplified = filter.simplified();
    // A filter that is unchanged once its white space is simplified does not filter the rows
    // again.
    if (simplified == text)
        return;
    text = simplified;
    invalidateFilter();
}

bool Vorlix_ListFilter::textLessThan(const QString &left, const QString &right)
{
    qint64 leftValue = 0;
    qint64 rightValue = 0;
    const Kind leftKind = kindOf(left, leftValue);
    const Kind rightKind = kindOf(right, rightValue);
    // Ranks follow the enum's order: any time comes before "Permanent", which comes before "Bob".
    if (leftKind != rightKind)
        return leftKind < rightKind;
    if (leftKind == Kind::Number || leftKind == Kind::Time)
        return leftValue < rightValue;
    const int order = left.compare(right, Qt::CaseInsensitive);
    // Texts that differ only in case still get a fixed order by code unit: "Bob" before "bob".
    return order != 0 ? order < 0 : left < right;
}

bool Vorlix_ListFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return textLessThan(left.data().toString(), right.data().toString());
}

bool Vorlix_ListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (text.isEmpty())
        return true;
    const QAbstractItemModel *model = sourceModel();
    for (int column : columns) {
        const QString cell = model->index(sourceRow, column, sourceParent).data().toString();
        if (cell.contains(text, Qt::CaseInsensitive))
            return true;
    }
    // With no filter columns set, a non-empty filter leaves no rows.
    return false;
}
