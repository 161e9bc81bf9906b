#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QTableView;

// Keeps every visible column of a table inside the table. Each column has the width it is given
// here while the table has room for them all (the last one stretching into the rest); in a
// narrower table they shrink together, each no narrower than its heading, so no column is off to
// the right where nobody sees it.
class Vorlix_ColumnFit : public QObject
{
    Q_OBJECT

public:
    struct Column
    {
        int column;
        int width;      // wanted when there is room
        QString sample; // a typical value, which the column keeps room for (with its heading)
    };

    // Columns not named keep their heading's width. The fit belongs to the view and follows
    // the size of its viewport.
    Vorlix_ColumnFit(QTableView *view, const QList<Column> &columns);

    // The narrowest the view can be with every visible column's heading in full.
    int leastViewWidth() const;

    // Sets the widths for the viewport's width now.
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int wanted(int column) const;
    int least(int column) const;

    QTableView *view;
    QList<Column> columns;
    QObject *viewport;
};
