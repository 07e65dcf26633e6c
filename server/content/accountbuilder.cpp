/*
 * Creates database files, and fills tables in database-server databases, for a program folder.
 * Every file goes through build(). build() refuses an existing path, creates the schema's tables
 * and runs a fill callback inside one transaction via fillNew, and removes every file SQLite may
 * have left if anything throws. Server databases skip build(); refuseFilled demands they have no
 * tables before fillNew runs. A demo account set is built first and listed in the system database
 * afterwards, and its file is removed again if the listing fails.
 */
#include "accountbuilder.h"

#include "dberror.h"
#include "democash.h"
#include "demopayroll.h"
#include "demostaff.h"
#include "jetdatabase.h"
#include "postgresdatabase.h"
#include "rowwriter.h"
#include "schema.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "sqltext.h"
#include "templatecontent.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
void removeDatabaseFiles(const QString &path)
{
    // Lists the database with its write-ahead log, shared-memory, journal and lock files, so a
    // failed build leaves none of them behind. Files that do not exist are simply skipped by
    // QFile::remove.
    const QStringList files = {path, path + u"-wal"_s, path + u"-shm"_s, path + u"-journal"_s,
                               SqliteDatabase::lockFilePath(path)};
    for (const QString &file : files)
        QFile::remove(file);
}

// Creates the tables and their content in one transaction: all or nothing.
void fillNew(JetDatabase &db, const QVector<TableDef> &tables, const std::function<void(RowWriter &)> &fill)
{
    // Only a PostgreSQL engine gets prepareForJet, and it runs before any table is created.
    if (auto *pg = dynamic_cast<PostgresDatabase *>(&db.engine()))
        pg->prepareForJet();
    // Commit is the very last step, after both table creation and the fill. The tables and their
    // rows are therefore committed together or not at all.
    Transaction transaction(db.engine());
    for (const TableDef &table : tables) {
        for (const QString &statement : DdlWriter::createTable(table, db.engine().dialect()))
            db.engine().execute(statement);
    }
    RowWriter writer(db);
    fill(writer);
    transaction.commit();
}

// A database server's database takes the account tables only while it has no tables at all.
void refuseFilled(Database &engine)
{
    const QStringList existing = engine.tables(true);
    if (!existing.isEmpty())
        throw DbError(u"The database has tables already, it is not overwritten (%1 …)"_s.arg(existing.first()));
}

void fillDemo(RowWriter &writer, const QDate &today)
{
    TemplateContent::write(writer, today);
    DemoStaff::write(writer, today);
    DemoPayroll::write(writer, today);
    DemoCash::write(writer, today);
}

// Creates a new database file with the given tables and fills it in one transaction; a failure leaves no file.
void build(const QString &path, const QVector<TableDef> &tables, const std::function<void(RowWriter &)> &fill)
{
    // Checked outside the try block, so an existing file never reaches the catch that deletes
    // files.
    if (QFileInfo::exists(path))
        throw DbError(u"Database file exists already, it is not overwritten: %1"_s.arg(path));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw DbError(u"Cannot create the folder of %1"_s.arg(path));
    // From here on the path is a file this call created, so removing it on failure touches nothing
    // that existed before.
    try {
        // db is destroyed when the try block is left, before the catch runs. The connection is
        // therefore closed by the time the files are removed.
        JetDatabase db(SqliteDatabase::open(path, SqliteDatabase::Mode::Create));
        fillNew(db, tables, fill);
    } catch (...) {
        removeDatabaseFiles(path);
        throw;
    }
}

void fillTemplate(RowWriter &writer)
{
    TemplateContent::write(writer, QDate::currentDate());
}
}

QString AccountBuilder::companyCode()
{
    return u"6D2B9E41-7C05-4A8F-93B6-0E5F1A2C7D84"_s;
}

void AccountBuilder::createSystemDatabase(const QString &programFolder)
{
    // The fill does nothing, so the system database starts with its tables only.
    build(ServerFolder::systemDatabase(programFolder), Schema::systemTables(), [](RowWriter &) {});
}

void AccountBuilder::createTemplate(const QString &path)
{
    build(path, Schema::accountTables(), fillTemplate);
}

void AccountBuilder::registerAccount(const QString &programFolder, const QString &code, const QString &name,
                                     const QString &companyName)
{
    const QString path = ServerFolder::systemDatabase(programFolder);
    // The first registration in a program folder creates the system database.
    if (!QFileInfo::exists(path))
        createSystemDatabase(programFolder);
    JetDatabase db(SqliteDatabase::open(path));
    RowWriter writer(db);
    // Counts rows with this AccountNo, quoted through SqlText::literal. Any match refuses the code
    // before inserting.
    if (writer.scalar(u"select count(*) from Act_LUMOSys where AccountNo = "_s + SqlText::literal(code)).toInt() > 0)
        throw DbError(u"Account set %1 is listed already"_s.arg(code));
    writer.insert(u"Act_LUMOSys"_s,
                  {{u"CompanyCode"_s, companyCode()},
                   {u"AccountNo"_s, code},
                   {u"AccountName"_s, name},
                   {u"CompanyName"_s, companyName}});
}

void AccountBuilder::createDemoAccount(const QString &programFolder, const QString &code, const QString &name,
                                       const QDate &today)
{
    const QString path = ServerFolder::accountDatabase(programFolder, code);
    const QString systemPath = ServerFolder::systemDatabase(programFolder);
    // Refusing here means a listed code fails without first building and then deleting a whole
    // account file. registerAccount checks again after the build.
    if (QFileInfo::exists(systemPath)) { // refuse a listed code before building anything
        JetDatabase db(SqliteDatabase::open(systemPath));
        RowWriter writer(db);
        if (writer.scalar(u"select count(*) from Act_LUMOSys where AccountNo = "_s + SqlText::literal(code)).toInt()
            > 0)
            throw DbError(u"Account set %1 is listed already"_s.arg(code));
    }
    // today is captured by reference, which holds because the lambda runs inside build before this
    // call returns.
    build(path, Schema::accountTables(), [&](RowWriter &writer) { fillDemo(writer, today); });
    try {
        // The account file is complete and committed at this point, so a failed listing must
        // delete it explicitly.
        registerAccount(programFolder, code, name, DemoStaff::companyName());
    } catch (...) {
        removeDatabaseFiles(path);
        throw;
    }
}

void AccountBuilder::createTemplateIn(JetDatabase &db)
{
    // Checked first, so a database with tables is refused before anything is created in it.
    refuseFilled(db.engine());
    fillNew(db, Schema::accountTables(), fillTemplate);
}

void AccountBuilder::createDemoIn(JetDatabase &db, const QDate &today)
{
    refuseFilled(db.engine());
    fillNew(db, Schema::accountTables(), [&](RowWriter &writer) { fillDemo(writer, today); });
}
