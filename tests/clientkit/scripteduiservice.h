#pragma once
// The UI service for tests. It installs itself for its lifetime, records everything client code shows, and
// answers from queues the test fills beforehand. A message box, file dialog or update-error dialog that no
// expectation answers (or an answer the box does not offer) throws UnexpectedUiCall naming it: a test that
// meets one fails loudly, and if the code under test swallows the exception the failure is kept and the
// destructor stops the run.
//
//     ScriptedUiService ui;
//     ui.expectMessage(QStringLiteral("确实要删除吗？"), QMessageBox::Yes);
//     window.deleteRecord();
//     QCOMPARE(ui.messages().first().defaultButton, QMessageBox::No);
#include "uiservice.h"

#include <QList>
#include <QStringList>

class ScriptedUiService : public UiService {
public:
    // One progress display as the code under test drove it.
    struct ProgressRun {
        int minimum = 0;
        int maximum = 100;
        int value = 0;
        QStringList texts;
        bool closed = false;
    };

    ScriptedUiService();
    ~ScriptedUiService() override;
    ScriptedUiService(const ScriptedUiService &) = delete;
    ScriptedUiService &operator=(const ScriptedUiService &) = delete;

    // The next message box must have this text. NoButton answers with its default button, as Enter would.
    void expectMessage(const QString &text, QMessageBox::StandardButton answer = QMessageBox::NoButton);
    // Answers the next open or save dialog; a default FileChoice cancels it.
    void expectFile(const FileChoice &choice);
    void expectUpdateError(UpdateError::Action action);
    // The progress reports a cancel press once its value has reached value (one press per call).
    void pressCancelAt(int value);

    QMessageBox::StandardButton message(const UiMessage &message) override;
    FileChoice openFile(const FileRequest &request) override;
    FileChoice saveFile(const FileRequest &request) override;
    UiScope hourglass() override;
    UiScope waitNotice(const QString &text) override;
    std::unique_ptr<Progress> progress(const QString &text) override;
    UpdateError::Action updateError(const UpdateError &error) override;

    const QList<UiMessage> &messages() const { return m_messages; }
    QStringList messageTexts() const;
    const QList<FileRequest> &openRequests() const { return m_openRequests; }
    const QList<FileRequest> &saveRequests() const { return m_saveRequests; }
    const QList<UpdateError> &updateErrors() const { return m_updateErrors; }
    const QList<ProgressRun> &progressRuns() const { return m_progressRuns; }
    const QStringList &notices() const { return m_notices; }
    int openNotices() const { return m_openNotices; }
    int hourglassDepth() const { return m_hourglassDepth; }
    int hourglassCount() const { return m_hourglassCount; }

    // Expectations not yet used, described; empty when the code showed everything the test announced.
    QStringList pending() const;
    // The loud failures so far, handed over to a test that provoked them on purpose.
    QStringList takeUnexpected();

private:
    friend class ScriptedProgress;
    struct ExpectedMessage {
        QString text;
        QMessageBox::StandardButton answer;
    };

    [[noreturn]] void fail(const QString &what);
    FileChoice answerFile(const QString &kind, const FileRequest &request);

    UiService *m_previous;
    QList<ExpectedMessage> m_expectedMessages;
    QList<FileChoice> m_expectedFiles;
    QList<UpdateError::Action> m_expectedUpdateErrors;
    QList<int> m_cancelPresses;
    QList<UiMessage> m_messages;
    QList<FileRequest> m_openRequests;
    QList<FileRequest> m_saveRequests;
    QList<UpdateError> m_updateErrors;
    QList<ProgressRun> m_progressRuns;
    QStringList m_notices;
    QStringList m_unexpected;
    int m_openNotices = 0;
    int m_hourglassDepth = 0;
    int m_hourglassCount = 0;
};
