/*
 * Replaces the application's UiService during tests: it installs itself on construction and puts
 * the previous service back on destruction. Message boxes, file dialogs and update errors are
 * answered, in order, from queues the test fills beforehand, and every request is also recorded
 * for later checks. A request with no matching expectation is logged, kept in m_unexpected and
 * thrown as UnexpectedUiCall. At destruction, leftover expectations draw a warning, and unexpected
 * calls the test did not take abort the program.
 */
#include "scripteduiservice.h"

#include "scriptedprogress.h"
#include "unexpecteduicall.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QMetaEnum>
#include <exception>

namespace {
QString buttonName(QMessageBox::StandardButton button)
{
    // QDialogButtonBox publishes the same values to the meta-object system
    const QMetaObject &meta = QDialogButtonBox::staticMetaObject;
    const QMetaEnum names = meta.enumerator(meta.indexOfEnumerator("StandardButtons"));
    // valueToKey gives null for a value with no single key, such as a combination of flags, and
    // that becomes an empty name.
    return QString::fromLatin1(names.valueToKey(int(button)));
}

QString describe(const UiMessage &message)
{
    return QStringLiteral("message box \"%1\" (title \"%2\")").arg(message.text, message.title);
}
}

ScriptedUiService::ScriptedUiService()
    : m_previous(UiService::install(this))
{
}

ScriptedUiService::~ScriptedUiService()
{
    UiService::install(m_previous);
    const QStringList left = pending();
    if (!left.isEmpty())
        qWarning().noquote() << "ScriptedUiService: expected but never shown:" << left.join(QStringLiteral("; "));
    // an exception on its way out already ends the test loudly
    if (!m_unexpected.isEmpty() && std::uncaught_exceptions() == 0)
        qFatal("ScriptedUiService: the code under test swallowed: %s",
               qPrintable(m_unexpected.join(QStringLiteral("; "))));
}

void ScriptedUiService::expectMessage(const QString &text, QMessageBox::StandardButton answer)
{
    m_expectedMessages << ExpectedMessage{text, answer};
}

void ScriptedUiService::expectFile(const FileChoice &choice)
{
    m_expectedFiles << choice;
}

void ScriptedUiService::expectUpdateError(UpdateError::Action action)
{
    m_expectedUpdateErrors << action;
}

void ScriptedUiService::pressCancelAt(int value)
{
    m_cancelPresses << value;
}

void ScriptedUiService::fail(const QString &what)
{
    m_unexpected << what;
    qCritical().noquote() << "ScriptedUiService:" << what;
    throw UnexpectedUiCall(what);
}

QMessageBox::StandardButton ScriptedUiService::message(const UiMessage &message)
{
    // Recorded before any check, so messageTexts also lists a message that then fails.
    m_messages << message;
    if (m_expectedMessages.isEmpty())
        fail(QStringLiteral("unexpected %1").arg(describe(message)));
    const ExpectedMessage expected = m_expectedMessages.first();
    // fail throws, so a mismatch leaves the expectation queued and the lines below run only on a
    // match.
    if (expected.text != message.text)
        fail(QStringLiteral("unexpected %1 where \"%2\" was expected").arg(describe(message), expected.text));
    m_expectedMessages.removeFirst();
    // NoButton in an expectation means answering with whatever the message offers as its default.
    const QMessageBox::StandardButton answer =
        expected.answer == QMessageBox::NoButton ? message.effectiveDefault() : expected.answer;
    // The answer must be among the offered buttons: expecting Ok for a Yes|No box fails here.
    if (!(message.buttons & answer))
        fail(QStringLiteral("%1 offers no %2 button").arg(describe(message), buttonName(answer)));
    return answer;
}

FileChoice ScriptedUiService::answerFile(const QString &kind, const FileRequest &request)
{
    if (m_expectedFiles.isEmpty())
        fail(QStringLiteral("unexpected %1 dialog \"%2\" (filter \"%3\")").arg(kind, request.caption, request.filter));
    // Open and save dialogs draw from the same queue, in the order they are shown.
    return m_expectedFiles.takeFirst();
}

FileChoice ScriptedUiService::openFile(const FileRequest &request)
{
    m_openRequests << request;
    return answerFile(QStringLiteral("open"), request);
}

FileChoice ScriptedUiService::saveFile(const FileRequest &request)
{
    m_saveRequests << request;
    return answerFile(QStringLiteral("save"), request);
}

UiScope ScriptedUiService::hourglass()
{
    // Depth counts hourglasses still open, while the count only grows and totals every request;
    // the lambda given to UiScope undoes the depth alone.
    ++m_hourglassDepth;
    ++m_hourglassCount;
    return UiScope([this] { --m_hourglassDepth; });
}

UiScope ScriptedUiService::waitNotice(const QString &text)
{
    m_notices << text;
    ++m_openNotices;
    return UiScope([this] { --m_openNotices; });
}

std::unique_ptr<Progress> ScriptedUiService::progress(const QString &text)
{
    m_progressRuns << ProgressRun{};
    // Runs are referred to by index, not pointer, since appending later runs can move the list's
    // elements.
    auto run = std::make_unique<ScriptedProgress>(this, m_progressRuns.size() - 1);
    // An empty starting text is not recorded.
    if (!text.isEmpty())
        run->setText(text);
    return run;
}

UpdateError::Action ScriptedUiService::updateError(const UpdateError &error)
{
    m_updateErrors << error;
    if (m_expectedUpdateErrors.isEmpty())
        fail(QStringLiteral("unexpected update error \"%1\" (%2)").arg(error.message, UpdateError::kindText(error.kind)));
    return m_expectedUpdateErrors.takeFirst();
}

QStringList ScriptedUiService::messageTexts() const
{
    QStringList texts;
    for (const UiMessage &message : m_messages)
        texts << message.text;
    return texts;
}

QStringList ScriptedUiService::pending() const
{
    QStringList left;
    for (const ExpectedMessage &expected : m_expectedMessages)
        left << QStringLiteral("message \"%1\"").arg(expected.text);
    for (const FileChoice &choice : m_expectedFiles)
        left << QStringLiteral("file dialog answered \"%1\"").arg(choice.fileName);
    for (UpdateError::Action action : m_expectedUpdateErrors)
        left << (action == UpdateError::Action::Skip ? QStringLiteral("update error answered Skip")
                                                     : QStringLiteral("update error answered Abort"));
    for (int value : m_cancelPresses)
        left << QStringLiteral("cancel press at %1").arg(value);
    return left;
}

QStringList ScriptedUiService::takeUnexpected()
{
    // Clearing the list lets a test that expected the failure end without the destructor's qFatal.
    return std::exchange(m_unexpected, {});
}
