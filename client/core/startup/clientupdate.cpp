/*
 * Checks the server through the shared account dataset, which is closed before and after the
 * query. run goes on to the download dialog only when a newer version is offered, and to the
 * replacement only when the dialog was accepted. The replacement writes a shell script that waits
 * for this process's id to end, copies the download over the program, starts it and deletes
 * itself; the script runs detached so that it outlives this process.
 */
#include "clientupdate.h"

#include "clientdataset.h"
#include "programfolder.h"
#include "sqltext.h"
#include "tfrmdownload.h"
#include "tnetcardinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
// Single quotes for the shell: nothing inside is special but the quote itself.
QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // Each quote becomes '\'' (close, escaped quote, reopen): it's becomes 'it'\''s'.
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}
}

ClientUpdate::ClientUpdate(ClientDataset &accountTemp)
    : m_accountTemp(accountTemp)
{
}

bool ClientUpdate::newerVersionOffered()
{
    const TVersionInfo &info = TNetCardInfo::instance().versionInfo;
    m_accountTemp.close();
    // Both values go through SqlText::quoted, and the comparison is done by the server.
    m_accountTemp.setCommandText(u"select sName from VersionInfor where sName="_s + SqlText::quoted(info.productCode())
                                 + u" and sVersion >"_s + SqlText::quoted(info.version));
    m_accountTemp.open();
    // Any row at all counts as an offer.
    const bool offered = !m_accountTemp.isEmpty();
    m_accountTemp.close();
    return offered;
}

bool ClientUpdate::run(QWidget *parent)
{
    if (!newerVersionOffered())
        return false;
    TfrmDownLoad dialog(m_accountTemp, downloadPath(), parent);
    dialog.exec();
    // A declined or failed download returns false before anything is written, so the program is
    // left alone.
    if (!dialog.accepted())
        return false;
    return startReplacement(QCoreApplication::applicationFilePath());
}

QString ClientUpdate::downloadPath()
{
    return QDir(QDir::tempPath()).filePath(u"LumoClient.download"_s);
}

QString ClientUpdate::scriptPath()
{
    return ProgramPath(u"update.sh"_s);
}

QString ClientUpdate::scriptText(qint64 pid, const QString &download, const QString &program)
{
    const QString target = shellQuoted(program);
    // kill -0 checks once a second whether the process still exists; the new program starts in the
    // background with its output thrown away, and $0 is the script's own path.
    return u"#!/bin/sh\n"_s + u"while kill -0 %1 2>/dev/null; do sleep 1; done\n"_s.arg(pid) + u"cp -f "_s
        + shellQuoted(download) + u' ' + target + u"\n"_s + u"chmod +x "_s + target + u"\n"_s + target
        + u" >/dev/null 2>&1 &\n"_s + u"rm -f -- \"$0\"\n"_s;
}

bool ClientUpdate::startReplacement(const QString &program)
{
    const QString script = scriptPath();
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream(&file) << scriptText(QCoreApplication::applicationPid(), downloadPath(), program);
    file.close();
    // Readable, writable and runnable by the owner only.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // nice -n 19 runs the script at the lowest priority; false when the process cannot be started.
    return QProcess::startDetached(u"nice"_s, {u"-n"_s, u"19"_s, u"/bin/sh"_s, script});
}
