#pragma once
// What the employee tests share: a few employees of our own beside the demo's sixty, typing as a clerk types,
// and reading the list as the grid shows it.
#include "clientdataset.h"
#include "datasetgrid.h"
#include "hrfixture.h"
#include "modalwatcher.h"
#include "sqltext.h"
#include "tfrmeemployee.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace EmployeeTesting {

// Ours, numbered T91…: two with quotes in their names, one with a mnemonic of its own, one whose department does
// not exist, and one with nothing to search by. The demo has no number starting with T.
inline void addEmployees(const ServerFixture &server)
{
    const auto add = [&server](int id, const QString &number, const QString &name, const QString &mnemonic, int dept) {
        const auto text = [](const QString &value) {
            return value.isNull() ? QStringLiteral("Null") : SqlText::quoted(value);
        };
        // every number given, as a clerk's record has them: an empty one would be set to 0 on the next post
        const int rows =
            server.execute(QStringLiteral("insert into YG(ID, BH, XM, ZJM, BMID, JBGZ, YGLBID, GL, DWGL,"
                                          " JSFF, F1, F2, F3, F4, F5, F6)"
                                          " values(%1, %2, %3, %4, %5, 3000, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0)")
                               .arg(id)
                               .arg(text(number), text(name), text(mnemonic))
                               .arg(dept));
        QCOMPARE(rows, 1);
    };
    add(9101, QStringLiteral("T9101"), QStringLiteral("钟顺"), QStringLiteral("ZS"), 31);
    add(9102, QStringLiteral("T9102"), QStringLiteral("O'Brien"), QString(), 52);
    add(9103, QStringLiteral("T9103"), QStringLiteral("王'五"), QStringLiteral("W'W"), 2);
    add(9104, QStringLiteral("T9104"), QStringLiteral("无部门"), QStringLiteral("WBM"), 999);
    add(9105, QString(), QString(), QString(), 3);
}

// The employees of the demo and ours that a list of every department shows.
inline int listedEverywhere(const ServerFixture &server)
{
    return server.scalar(QStringLiteral("select count(*) from YG")).toInt() - 2;
}

// Text arrives as an input method commits it, replacing what the box held.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
        return;
    }
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(edit, &typed);
}

// A column's texts as the grid shows them, every row fetched.
inline QStringList columnTexts(DatasetGrid *grid, const QString &field)
{
    QAbstractItemModel *model = grid->model();
    while (model->canFetchMore({}))
        model->fetchMore({});
    const int column = grid->datasetModel()->columnOf(field);
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

inline QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The employee picker a record dialog opens from its 员工编号 button, choosing the employee of the key (or leaving
// when there is none); false when no picker came. The dialog gets its focus back, as a window manager would give it.
inline bool pickEmployee(QWidget &dialog, int id)
{
    ModalWatcher watcher;
    watcher.onNext<TfrmEemployee>([id](TfrmEemployee *picker) {
        while (picker->FDataSet->canFetchMore())
            picker->FDataSet->fetchMore();
        if (picker->FDataSet->locate(QStringLiteral("ID"), {id}))
            press(*picker, QStringLiteral("btnSelectExit"));
        else
            press(*picker, QStringLiteral("btnExit"));
    });
    child<QAction>(dialog, QStringLiteral("btnEmployee"))->trigger();
    dialog.activateWindow();
    return watcher.acted() && QTest::qWaitForWindowActive(&dialog);
}

} // namespace EmployeeTesting
