/*
 * Carries each operator question, link dialog and notice onto the thread that created this object,
 * and blocks the asking thread until it is answered. A mutex lets only one asking thread wait at a
 * time.
 */
#include "shelllinkoperator.h"

#include "databaselink.h"
#include "messageboxes.h"
#include "tdlglinkconfig.h"

#include <QMutexLocker>
#include <QThread>

const QString ShellLinkOperator::QuestionTitle = QStringLiteral("询问");
const QString ShellLinkOperator::NoticeTitle = QStringLiteral("信息");

ShellLinkOperator::ShellLinkOperator(MessageBoxes *boxes, QObject *parent)
    : QObject(parent)
    , m_boxes(boxes)
{
}

template<typename F>
void ShellLinkOperator::onWindowThread(F f)
{
    // On its own thread the call runs directly; a blocking queued call to the same thread would
    // deadlock.
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    // a second client waits until the operator has answered the first
    QMutexLocker one(&m_one);
    // The caller blocks until f has run, so the lambdas may capture the caller's locals by
    // reference.
    QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

bool ShellLinkOperator::askConfigure()
{
    bool yes = false;
    onWindowThread([&] {
        // The default is No and the box stays on top, so an unnoticed question is not answered Yes
        // by Enter.
        yes = m_boxes->message(nullptr, QMessageBox::Question, QuestionTitle, DatabaseLink::AskText,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No, true)
            == QMessageBox::Yes;
    });
    return yes;
}

QString ShellLinkOperator::configure(const QString &iniPath, const QString &defaultDatabase)
{
    QString result;
    onWindowThread([&] {
        TdlgLinkConfig dialog(iniPath, defaultDatabase, m_boxes);
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.connectionString();
    });
    return result;
}

void ShellLinkOperator::inform(const QString &text)
{
    onWindowThread([&] {
        m_boxes->message(nullptr, QMessageBox::Information, NoticeTitle, text, QMessageBox::Ok, QMessageBox::Ok);
    });
}
