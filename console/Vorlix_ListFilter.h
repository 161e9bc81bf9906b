#pragma once

#include <QList>
#include <QSortFilterProxyModel>

// Sorting and filtering in front of a console list. It reads the list's display texts, so the
// list keeps its roles: numbers sort as numbers, clock times by their length with "Permanent"
// after any time, other texts alphabetically regardless of case. The filter keeps the rows
// whose text in one of the filter columns contains the filter text, regardless of case.
class Vorlix_ListFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit Vorlix_ListFilter(QObject *parent = nullptr);

    void setFilterColumns(const QList<int> &columns);
    void setFilterText(const QString &filter);
    QString filterText() const { return text; }

    // Orders two display texts as the lists do; true when left comes first.
    static bool textLessThan(const QString &left, const QString &right);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QList<int> columns;
    QString text;
};
