/*
 * Backs each UiService call with real Qt widgets. Message boxes and file dialogs run modal on the
 * active window. The hourglass and waiting notice return a UiScope that restores the cursor and
 * removes the notice. Progress and update errors use the suite's own dialogs.
 */
#include "widgetuiservice.h"

#include "progressdialog.h"
#include "updateerrordialog.h"
#include "waitnoticewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>

namespace {
// Qt's own button texts are English unless a translation is loaded; the clerks' boxes always spoke Chinese.
const std::pair<QMessageBox::StandardButton, const char16_t *> ButtonTexts[] = {
    {QMessageBox::Ok, u"确定"},     {QMessageBox::Cancel, u"取消"}, {QMessageBox::Yes, u"是(&Y)"},
    {QMessageBox::No, u"否(&N)"},   {QMessageBox::Abort, u"中止"},  {QMessageBox::Retry, u"重试"},
    {QMessageBox::Ignore, u"忽略"}, {QMessageBox::Close, u"关闭"},  {QMessageBox::Save, u"保存"},
};

// Shared open and save dialog. filterIndex counts from 1, so 2 selects the second entry, and an
// index out of range falls back to the first. The answer is the chosen path with the chosen
// filter's 1-based index, or a default FileChoice on cancel.
FileChoice runFileDialog(const FileRequest &request, bool save)
{
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.directory);
    dialog.setObjectName(QStringLiteral("UiFileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts only existing files; save takes any name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("保存(&S)") : QStringLiteral("打开(&O)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    const QStringList filters = request.nameFilters();
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.first()));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // indexOf gives -1 when the chosen filter is not in the list, so the index becomes 0.
    return {dialog.selectedFiles().first(), int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}
}

QMessageBox::StandardButton WidgetUiService::message(const UiMessage &message)
{
    QMessageBox box(message.icon, message.title, message.text, message.buttons, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("UiMessageBox"));
    // Renames only the buttons this box actually has.
    for (const auto &[button, text] : ButtonTexts) {
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf16(text));
    }
    // Uses the explicit default, or else the button with the lowest flag.
    box.setDefaultButton(message.effectiveDefault());
    // exec() returns the value of the standard button that was clicked.
    return QMessageBox::StandardButton(box.exec());
}

FileChoice WidgetUiService::openFile(const FileRequest &request)
{
    return runFileDialog(request, false);
}

FileChoice WidgetUiService::saveFile(const FileRequest &request)
{
    return runFileDialog(request, true);
}

UiScope WidgetUiService::hourglass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return UiScope([] { QApplication::restoreOverrideCursor(); });
}

UiScope WidgetUiService::waitNotice(const QString &text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The QPointer goes null if the window is destroyed elsewhere, and deleting a null pointer
    // does nothing, so ending the scope stays harmless.
    QPointer<WaitNoticeWindow> notice = new WaitNoticeWindow(text);
    notice->showNow();
    return UiScope([notice] {
        delete notice.data();
        QApplication::restoreOverrideCursor();
    });
}

std::unique_ptr<Progress> WidgetUiService::progress(const QString &text)
{
    // Ownership passes to the caller; the dialog lives until the returned pointer is dropped.
    auto dialog = std::make_unique<ProgressDialog>(text);
    dialog->show();
    return dialog;
}

UpdateError::Action WidgetUiService::updateError(const UpdateError &error)
{
    UpdateErrorDialog dialog(error, QApplication::activeWindow());
    // The exec() result is not used; action() tells Skip from Abort.
    dialog.exec();
    return dialog.action();
}
