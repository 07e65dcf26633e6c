/*
 * Lists the tables that TableScript backs up, all checked at first, and writes the checked ones
 * through TableScriptWriter into a QSaveFile as one script. Each table is read through the shared
 * tmp dataset wrapped in a DatasetRowSource. A progress object counts tables and is asked about
 * stopping before each table and every CancelCheckStatements statements inside one. A stop, any
 * exception, or a failed flush or commit returns false, and QSaveFile keeps the target untouched
 * unless commit succeeds.
 */
#include "tfrmexportsql.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "datasetrowsource.h"
#include "tablescript.h"
#include "tablescriptwriter.h"
#include "tdata.h"
#include "uiservice.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Statements between two looks at the cancel button inside one table.
constexpr int CancelCheckStatements = 500;

// Empty type thrown from a progress check to leave writeTable and the table loop at once. It is
// caught on its own, so a stop gives no error report.
struct Stopped {};
}

TFrmExportSQL::TFrmExportSQL(QWidget *parent) : TFrmLumoBase(parent)
{
    setObjectName(u"FrmExportSQL"_s);
    setWindowTitle(u"数据导出为SQL文本"_s);
    setupUi();
    loadTables();
}

void TFrmExportSQL::setupUi()
{
    QBTables = new QListWidget(this);
    QBTables->setObjectName(u"QBTables"_s);
    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    Button3 = button(u"Button3"_s, u"全选"_s);
    Button4 = button(u"Button4"_s, u"全不选"_s);
    Button5 = button(u"Button5"_s, u"导出数据"_s);
    Button1 = button(u"Button1"_s, u"关闭"_s);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {Button3, Button4, Button5})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(QBTables, 1);
    layout->addLayout(buttons);
    connect(Button3, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(Button4, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(Button5, &QPushButton::clicked, this, &TFrmExportSQL::exportData);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(400, 360);
}

bool TFrmExportSQL::isOffered(const QString &table)
{
    return TableScript::isBackedUp(table);
}

QString TFrmExportSQL::suggestedName()
{
    // The timestamp is to the second, so default names differ unless two are made within the same
    // second.
    return u"导出数据_"_s + QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"_s);
}

void TFrmExportSQL::loadTables()
{
    QStringList tables;
    // A failed table list is reported and leaves the list empty, but the dialog still opens.
    try {
        tables = Data().tableNames();
    } catch (...) {
        DatasetFailure::report();
    }
    for (const QString &table : std::as_const(tables)) {
        if (isOffered(table))
            QBTables->addItem(table);
    }
    checkAll(true);
}

void TFrmExportSQL::checkAll(bool checked)
{
    for (int i = 0; i < QBTables->count(); ++i) {
        QListWidgetItem *item = QBTables->item(i);
        // Items made by addItem are not user-checkable, so the flag is added before the state is
        // set.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

bool TFrmExportSQL::exportData()
{
    FileRequest request;
    request.fileName = suggestedName();
    request.filter = u"文本文件(*.txt)|*.txt"_s;
    const FileChoice choice = UiService::current().saveFile(request);
    if (!choice.accepted())
        return false;
    QString fileName = choice.fileName;
    // For example, "backup" becomes "backup.txt", while "backup.TXT" is kept as typed.
    if (!fileName.endsWith(u".txt"_s, Qt::CaseInsensitive))
        fileName += u".txt"_s;
    return writeFile(fileName);
}

bool TFrmExportSQL::writeFile(const QString &fileName)
{
    UiService &ui = UiService::current();
    QStringList tables;
    for (int i = 0; i < QBTables->count(); ++i) {
        if (QBTables->item(i)->checkState() == Qt::Checked)
            tables << QBTables->item(i)->text();
    }
    const QString notWritten = u"生成文件时发生错误，请确保文件路径正确且没被锁定!"_s;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        ui.error(notWritten);
        return false;
    }
    ClientDataset &reader = Data().tmp();
    TableScriptWriter writer(file);
    try {
        std::unique_ptr<Progress> progress = ui.progress();
        progress->setRange(0, int(tables.size()));
        int sinceLook = 0;
        // Called for each statement writeTable writes. Every 500th call resets the count and asks
        // whether to stop. The count carries across tables, so a 1200-row table is checked after
        // statements 500 and 1000.
        const auto look = [&] {
            if (++sinceLook >= CancelCheckStatements) {
                sinceLook = 0;
                if (progress->stopRequested())
                    throw Stopped();
            }
        };
        for (const QString &table : std::as_const(tables)) {
            if (progress->stopRequested())
                throw Stopped();
            progress->setText(table);
            DatasetRowSource source(reader);
            writer.writeTable(source, table, TableScript::EmptyTable::Delete, look);
            // Closing the shared reader after each table gives the next DatasetRowSource a closed
            // dataset. Both catch blocks close it as well.
            reader.close();
            progress->step();
        }
    } catch (const Stopped &) {
        reader.close();
        return false;
    } catch (...) {
        reader.close();
        DatasetFailure::report();
        return false;
    }
    // flush hands the writer's buffered text to the file before commit moves it into place. If
    // either fails, fileName is not replaced.
    if (!writer.flush() || !file.commit()) {
        ui.error(notWritten);
        return false;
    }
    ui.message({u"导出完成！"_s, u"信息"_s, QMessageBox::Information});
    return true;
}
