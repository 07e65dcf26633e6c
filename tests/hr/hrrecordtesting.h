#pragma once
// What the HR record tests share: the record window opened and shown, its grid and tree, tree clicks as the
// clerk makes them, and counts read on the server.
#include "datasetgrid.h"
#include "hrfixture.h"
#include "trs_singlefrm.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

namespace HrRecordTesting {

inline DatasetGrid *grid(const QWidget *w)
{
    return child<DatasetGrid>(w, QStringLiteral("DBGrid1"));
}

inline QTreeWidget *tree(const QWidget *w)
{
    return child<QTreeWidget>(w, QStringLiteral("stDBTree1"));
}

// Every row fetched; the number the grid shows.
inline int gridRows(const QWidget *w)
{
    QAbstractItemModel *model = grid(w)->model();
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

inline QTreeWidgetItem *node(const QWidget *w, const QString &text)
{
    const auto found = tree(w)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

inline void click(const QWidget *w, QTreeWidgetItem *item)
{
    QTreeWidget *t = tree(w);
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
}

// Opens a department node as the clerk does, by its arrow.
inline void expand(QTreeWidgetItem *item)
{
    item->setExpanded(true);
}

inline TRs_SingleFrm *openWindow(QList<QPointer<QWidget>> &owned, const QString &caption = QString())
{
    auto *w = new TRs_SingleFrm;
    owned << w;
    w->resize(1000, 560);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("the record window did not show");
    if (!caption.isEmpty())
        w->SwitchFunction(caption);
    return w;
}

} // namespace HrRecordTesting
