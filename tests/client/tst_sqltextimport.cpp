#include "jetdatabase.h"
#include "programfolder.h"
#include "scripteduiservice.h"
#include "sqlitedatabase.h"
#include "sqltextimport.h"
#include "testrunner.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QStringList Backup{
    QStringLiteral("// 备份数据 2026-12-12"),
    QString(),
    QStringLiteral("delete from BM"),
    QStringLiteral("insert into BM(ID,MC) values (1,'总办')"),
    QStringLiteral("   "),
    QStringLiteral("insert into BM(ID,MC) values (2,'O''Brien')"),
    QStringLiteral("  // 缩进的注释"),
    QStringLiteral("insert into Nowhere(ID) values (1)"),
    QStringLiteral("insert into BM(ID,MC) values (3,'财务部')"),
};

// The statements run on the engine the server uses; a refused one answers false as the data module's runner does.
struct Target {
    JetDatabase db{SqliteDatabase::openMemory()};
    QStringList ran;

    Target()
    {
        db.engine().execute(QStringLiteral("create table BM(ID integer primary key, MC text)"));
        db.execute(QStringLiteral("insert into BM(ID,MC) values (9,'旧部门')"));
    }
    SqlTextImport::StatementRunner runner()
    {
        return [this](const QString &sql) {
            ran << sql;
            try {
                db.execute(sql);
                return true;
            } catch (const std::exception &) {
                return false;
            }
        };
    }
    QStringList names()
    {
        QStringList out;
        auto rows = db.query(QStringLiteral("select MC from BM order by ID"));
        while (rows->next())
            out << rows->value(0).toString();
        return out;
    }
};

class Folder {
public:
    Folder() { ProgramFolder::setPath(m_dir.path()); }
    ~Folder() { ProgramFolder::setPath(QString()); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString write(const QString &name, const QByteArray &data) const
    {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(data);
        return f.fileName();
    }

private:
    QTemporaryDir m_dir;
};

QByteArray crlf(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
}

class TestSqlTextImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importsStatementsOnly()
    {
        Folder folder;
        const QString path = folder.write(QStringLiteral("备份.txt"), crlf(Backup));
        Target target;
        ScriptedUiService ui;
        ui.expectFile(FileChoice{path, 1});
        ui.expectMessage(QStringLiteral("导入完成！"));
        const QString errorFile = folder.file(QStringLiteral("ErorSql.txt"));
        ui.expectMessage(QStringLiteral("有1条语句导入失败，已保存到%1").arg(errorFile));

        const SqlTextImport::Result result = SqlTextImport::ImportSQLText(target.runner());

        QVERIFY(ui.pending().isEmpty());
        QVERIFY(result.started);
        QVERIFY(!result.cancelled);
        QCOMPARE(result.executed, 4);
        QCOMPARE(result.failed, QStringList{QStringLiteral("insert into Nowhere(ID) values (1)")});
        QCOMPARE(result.errorFile, errorFile);
        QCOMPARE(target.ran.size(), 5); // comments and blank lines never reach the server
        QCOMPARE(target.names(), (QStringList{QStringLiteral("总办"), QStringLiteral("O'Brien"), QStringLiteral("财务部")}));
        QCOMPARE(readAll(errorFile), QByteArray("insert into Nowhere(ID) values (1)\n"));

        QCOMPARE(ui.openRequests().size(), 1);
        QCOMPARE(ui.openRequests().first().fileName, QStringLiteral("导入数据"));
        QCOMPARE(ui.openRequests().first().filter, QStringLiteral("文本文件(*.txt)|*.txt"));
        QCOMPARE(ui.messages().first().title, QStringLiteral("信息"));
        QCOMPARE(ui.messages().first().icon, QMessageBox::Information);
        QCOMPARE(ui.progressRuns().size(), 1);
        const ScriptedUiService::ProgressRun &run = ui.progressRuns().first();
        QCOMPARE(run.minimum, 0);
        QCOMPARE(run.maximum, 9);
        QCOMPARE(run.value, 9);
        QVERIFY(run.closed);
        QVERIFY(run.texts.contains(QStringLiteral("insert into BM(ID,MC) values (3,'财务部')")));
    }

    void nothingFailedWritesNoList()
    {
        Folder folder;
        Target target;
        ScriptedUiService ui;
        ui.expectMessage(QStringLiteral("导入完成！"));
        const SqlTextImport::Result result = SqlTextImport::importLines(
            {QStringLiteral("delete from BM"), QStringLiteral("insert into BM(ID,MC) values (1,'总办')")}, target.runner());
        QCOMPARE(result.executed, 2);
        QVERIFY(result.failed.isEmpty());
        QVERIFY(result.errorFile.isEmpty());
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("ErorSql.txt"))));
        QVERIFY(ui.pending().isEmpty());
    }

    // A cancel press asks first; Yes stops before the next line, No goes on to the end.
    void cancel_data()
    {
        QTest::addColumn<int>("pressAt");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("linesDone");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("stopped after the delete") << 3 << true << 3 << QStringList{};
        QTest::newRow("stopped after one insert") << 4 << true << 4 << QStringList{QStringLiteral("总办")};
        QTest::newRow("asked, and went on") << 2 << false << 9
                                            << QStringList{QStringLiteral("总办"), QStringLiteral("O'Brien"),
                                                           QStringLiteral("财务部")};
    }
    void cancel()
    {
        QFETCH(int, pressAt);
        QFETCH(bool, stop);
        QFETCH(int, linesDone);
        QFETCH(QStringList, names);
        Folder folder;
        Target target;
        ScriptedUiService ui;
        ui.pressCancelAt(pressAt);
        ui.expectMessage(QStringLiteral("确实中断操作吗？"), stop ? QMessageBox::Yes : QMessageBox::No);
        ui.expectMessage(QStringLiteral("导入完成！"));
        if (!stop)
            ui.expectMessage(QStringLiteral("有1条语句导入失败，已保存到%1").arg(folder.file(QStringLiteral("ErorSql.txt"))));
        const SqlTextImport::Result result = SqlTextImport::importLines(Backup, target.runner());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(result.cancelled, stop);
        QCOMPARE(ui.progressRuns().first().value, linesDone);
        QCOMPARE(target.names(), names);
        QCOMPARE(ui.messages().at(0).title, QStringLiteral("询问"));
        QCOMPARE(QFile::exists(folder.file(QStringLiteral("ErorSql.txt"))), !stop);
    }

    void openDialogCancelled()
    {
        Folder folder;
        Target target;
        ScriptedUiService ui;
        ui.expectFile(FileChoice());
        QVERIFY(!SqlTextImport::ImportSQLText(target.runner()).started);
        QVERIFY(target.ran.isEmpty());
        QVERIFY(ui.progressRuns().isEmpty());
        QVERIFY(ui.messages().isEmpty());
    }

    void readLines_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("lines");
        const QStringList two{QStringLiteral("insert into BM(ID,MC) values (1,'总办')"), QStringLiteral("// 注释")};
        QTest::newRow("UTF-8, CR LF") << crlf(two) << two;
        QTest::newRow("UTF-8, LF, no final newline") << two.join(QLatin1Char('\n')).toUtf8() << two;
        QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xEF\xBB\xBF") + crlf(two) << two;
        QStringEncoder gb18030("GB18030");
        QTest::newRow("GB18030 of an older backup") << QByteArray(gb18030.encode(two.join(QStringLiteral("\r\n")))) << two;
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("blank line kept") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    }
    void readLines()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, lines);
        Folder folder;
        QStringList got;
        QVERIFY(SqlTextImport::readLines(folder.write(QStringLiteral("a.txt"), data), &got));
        QCOMPARE(got, lines);
    }

    void unreadableFile()
    {
        Folder folder;
        Target target;
        ScriptedUiService ui;
        const QString missing = folder.file(QStringLiteral("none.txt"));
        ui.expectMessage(QStringLiteral("无法读取文件：%1").arg(missing));
        QVERIFY(!SqlTextImport::importFile(missing, target.runner()).started);
        QVERIFY(target.ran.isEmpty());
    }
};

LUMO_TEST(TestSqlTextImport)
#include "tst_sqltextimport.moc"
