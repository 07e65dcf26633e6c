/*
 * Keeps the account-set list in the system database and the data folders in step while account
 * sets are created or removed. Each operation opens the system database afresh and changes the
 * list inside a transaction that is committed only after the file work has succeeded. Creation
 * writes the template copy under a temporary name and renames it into place. Removal first takes
 * an exclusive lock on the account database, then renames the folder aside before deleting its
 * files, and renames it back when that fails.
 */
#include "accountsets.h"

#include "accountbuilder.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "sqltext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

const QString AccountSets::CodeEmpty = u"帐套代码不能为空"_s;
const QString AccountSets::NameEmpty = u"帐套名称不能为空"_s;
const QString AccountSets::CodeNotPlain = u"帐套代码只能由字母或数字组成！"_s;
const QString AccountSets::CodeListed = u"帐套代码已存在！"_s;
const QString AccountSets::CreateFailed = u"新建帐套出错！"_s;
const QString AccountSets::InUse = u"删除帐套出错，帐套正在使用！"_s;
const QString AccountSets::DeleteFailed = u"删除帐套出错！"_s;

namespace {
// Opened fresh on each call; nothing is kept between calls.
JetDatabase openSystem(const QString &home)
{
    return JetDatabase(SqliteDatabase::open(ServerFolder::systemDatabase(home)));
}

// Every file but the database first, so that a failure leaves the database to put back.
bool removeFolder(const QString &path, const QString &databaseName)
{
    QDir folder(path);
    // Hidden and system entries are included, because one left behind would make the final rmdir
    // fail.
    const QStringList files = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &name : files) {
        if (name == databaseName)
            continue;
        const QFileInfo info(folder.filePath(name));
        // A symbolic link to a folder is removed as a link, so its target is not emptied.
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(info.filePath()).removeRecursively()
                                                               : QFile::remove(info.filePath());
        if (!removed)
            return false;
    }
    if (folder.exists(databaseName) && !folder.remove(databaseName))
        return false;
    // rmdir only removes an empty folder, so an entry that appeared in the meantime makes the
    // removal fail.
    return folder.rmdir(folder.absolutePath());
}
}

bool AccountSets::isPlainCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (QChar c : code) {
        // ASCII ranges only, so letters and digits of other scripts, full-width digits among them,
        // are refused.
        const bool plain = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!plain)
            return false;
    }
    return true;
}

QString AccountSets::listedCode(const QString &code) const
{
    JetDatabase system = openSystem(m_home);
    // Both sides are upper-cased, so the code abc finds a row listed as ABC, and the result is the
    // listed spelling ABC.
    auto c = system.query(u"select AccountNo from Act_LUMOSys where ucase(AccountNo) = "_s
                          + SqlText::quoted(code.toUpper()));
    return c->next() ? c->value(0).toString() : QString();
}

void AccountSets::create(const QString &code, const QString &name, const QString &companyName) const
{
    // The checks run in this order, so an empty code together with an empty name reports
    // CodeEmpty; the listing check, which opens the system database, comes last.
    if (code.trimmed().isEmpty())
        throw DbError(CodeEmpty);
    if (name.trimmed().isEmpty())
        throw DbError(NameEmpty);
    if (!isPlainCode(code))
        throw DbError(CodeNotPlain);
    if (!listedCode(code).isEmpty())
        throw DbError(CodeListed);

    const QString database = ServerFolder::accountDatabase(m_home, code);
    const QString templateFile = ServerFolder::templateDatabase(m_home);
    // A database file that already exists is adopted as it is, and then a missing template is no
    // obstacle.
    const bool keepExisting = QFileInfo::exists(database);
    if (!keepExisting && !QFileInfo::exists(templateFile))
        throw DbError(CreateFailed);

    JetDatabase system = openSystem(m_home);
    // listed inside the transaction, so that a refused row (too wide a name) leaves no folder behind
    Transaction listing(system.engine());
    try {
        system.execute(u"insert into Act_LUMOSys (CompanyCode, AccountNo, AccountName, CompanyName) values ("_s
                       + SqlText::quoted(AccountBuilder::companyCode()) + u", "_s + SqlText::quoted(code) + u", "_s
                       + SqlText::quoted(name) + u", "_s + SqlText::quoted(companyName) + u")"_s);
    } catch (const DbError &) {
        // Any refusal of the row by the database is reported as the general CreateFailed.
        throw DbError(CreateFailed);
    }
    const QString folder = QFileInfo(database).absolutePath();
    // Decided before mkpath, so the cleanup only removes a folder that this call created.
    const bool madeFolder = !QFileInfo::exists(folder);
    if (!keepExisting) {
        // a copy under another name first: a half-written database never carries the account set's name
        const QString part = database + u".part"_s;
        try {
            if (!QDir().mkpath(folder))
                throw DbError(CreateFailed);
            // A .part file left over from an earlier run is removed before the copy is written
            // under that name.
            QFile::remove(part);
            SqliteDatabase::open(templateFile)->vacuumInto(part);
            if (!QFile::rename(part, database))
                throw DbError(CreateFailed);
        } catch (const DbError &) {
            QFile::remove(part);
            if (madeFolder)
                QDir(folder).removeRecursively();
            throw DbError(CreateFailed);
        }
    }
    try {
        // The row is committed last; if the commit fails, the files this call made are removed
        // again, and a database that was already there stays.
        listing.commit();
    } catch (const DbError &) {
        if (madeFolder)
            QDir(folder).removeRecursively();
        else if (!keepExisting)
            QFile::remove(database);
        throw DbError(CreateFailed);
    }
}

void AccountSets::remove(const QString &code, const QString &ownCode) const
{
    const QString listed = listedCode(code);
    // a listed code that is no plain name would reach outside data/ (lists written by older programs)
    if (listed.isEmpty() || !isPlainCode(listed))
        throw DbError(DeleteFailed);
    if (listed.compare(ownCode, Qt::CaseInsensitive) == 0)
        throw DbError(InUse);

    // The listed spelling is used from here on, so the folder path and the delete statement match
    // the row exactly.
    const QString database = ServerFolder::accountDatabase(m_home, listed);
    const QString folder = QFileInfo(database).absolutePath();
    const QString databaseName = QFileInfo(database).fileName();
    // held until the folder is gone: a client connecting meanwhile waits, then finds no account set
    std::unique_ptr<SqliteDatabase> held;
    if (QFileInfo::exists(database)) {
        try {
            held = SqliteDatabase::open(database);
        } catch (const DbError &) {
            throw DbError(DeleteFailed);
        }
        // Another connection that holds the database makes the exclusive lock fail, and the call
        // reports InUse.
        if (!held->tryLockExclusive())
            throw DbError(InUse);
        held->closeConnection();
    }

    JetDatabase system = openSystem(m_home);
    Transaction unlisting(system.engine());
    // Exactly one row must go; with none or several the transaction is left uncommitted.
    if (system.execute(u"delete from Act_LUMOSys where AccountNo = "_s + SqlText::quoted(listed)) != 1)
        throw DbError(DeleteFailed);
    if (QFileInfo::exists(folder)) {
        // The millisecond suffix gives each attempt its own name, e.g. data/001 becomes
        // data/001.deleting-<milliseconds>.
        const QString aside = QStringLiteral("%1.deleting-%2").arg(folder).arg(QDateTime::currentMSecsSinceEpoch());
        // Renamed first, so the account set disappears from its path at once and its files are
        // deleted from the aside folder.
        if (!QDir().rename(folder, aside))
            throw DbError(DeleteFailed);
        if (!removeFolder(aside, databaseName)) {
            // The aside folder is renamed back before the error is thrown, and the unlisting stays
            // uncommitted.
            QDir().rename(aside, folder);
            throw DbError(DeleteFailed);
        }
    }
    // Committed last, so the row disappears only once the folder is gone.
    unlisting.commit();
}
