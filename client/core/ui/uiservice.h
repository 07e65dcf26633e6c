#pragma once
// Everything client code shows to the clerk besides its own windows: message boxes, file dialogs, the
// hourglass, the waiting notice, progress and the update-error dialog. Client code goes through current(), so
// that tests can install a scripted responder in place of the real widgets.
#include "filechoice.h"
#include "filerequest.h"
#include "progress.h"
#include "uimessage.h"
#include "uiscope.h"
#include "updateerror.h"

#include <memory>

class UiService {
public:
    virtual ~UiService();

    // The installed service, else the real widgets. Used from the UI thread only.
    static UiService &current();
    // Makes service the current one (nullptr: the real widgets again); answers the one it replaces.
    static UiService *install(UiService *service);

    virtual QMessageBox::StandardButton message(const UiMessage &message) = 0;
    virtual FileChoice openFile(const FileRequest &request) = 0;
    virtual FileChoice saveFile(const FileRequest &request) = 0;
    virtual UiScope hourglass() = 0;
    // The waiting notice's caption, and its text when the caller names none.
    static QString waitNoticeText() { return QStringLiteral("数据正在处理，请稍等 "); }
    // A borderless notice in front of everything while a long request runs; the hourglass comes with it.
    virtual UiScope waitNotice(const QString &text = waitNoticeText()) = 0;
    // Shown at once, modal to the application but not blocking: the caller steps it and asks for cancel.
    virtual std::unique_ptr<Progress> progress(const QString &text = QString()) = 0;
    virtual UpdateError::Action updateError(const UpdateError &error) = 0;

    void information(const QString &text, const QString &title = QStringLiteral("信息"));
    void warning(const QString &text, const QString &title = QStringLiteral("警告"));
    void error(const QString &text, const QString &title = QStringLiteral("错误"));
    // A field the clerk has to fill in or correct.
    void inputError(const QString &text);
    // Yes/No with Yes preselected; true for Yes.
    bool yesNo(const QString &text, const QString &title = QStringLiteral("询问"));
    // Yes/No with No preselected, for questions before deleting or overwriting; true for Yes.
    bool confirmDestructive(const QString &text, const QString &title = QStringLiteral("询问"));
    QMessageBox::StandardButton question(const QString &text, const QString &title,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};
