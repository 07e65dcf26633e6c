/*
 * Implements the service lookup and the convenience boxes. current() hands out the installed
 * responder or a widget service built on first use. Each box helper builds a UiMessage and sends
 * it through the virtual message(), so a scripted responder sees all of them.
 */
#include "uiservice.h"

#include "widgetuiservice.h"

#include <utility>

namespace {
UiService *installed = nullptr;

void show(UiService &service, QMessageBox::Icon icon, const QString &text, const QString &title)
{
    // Ok is both the only button and the default.
    service.message(UiMessage{text, title, icon, QMessageBox::Ok, QMessageBox::Ok});
}
}

UiService::~UiService() = default;

UiService &UiService::current()
{
    if (installed)
        return *installed;
    // A function-local static, built on first use and kept for the program's life.
    static WidgetUiService widgets;
    return widgets;
}

UiService *UiService::install(UiService *service)
{
    // Returns the previous pointer so that a test can put it back when done.
    return std::exchange(installed, service);
}

void UiService::information(const QString &text, const QString &title)
{
    show(*this, QMessageBox::Information, text, title);
}

void UiService::warning(const QString &text, const QString &title)
{
    show(*this, QMessageBox::Warning, text, title);
}

void UiService::error(const QString &text, const QString &title)
{
    show(*this, QMessageBox::Critical, text, title);
}

void UiService::inputError(const QString &text)
{
    show(*this, QMessageBox::Warning, text, QStringLiteral("录入错误"));
}

bool UiService::yesNo(const QString &text, const QString &title)
{
    return question(text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool UiService::confirmDestructive(const QString &text, const QString &title)
{
    // No is preselected, so Enter answers no.
    return question(text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QMessageBox::StandardButton UiService::question(const QString &text, const QString &title,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return message(UiMessage{text, title, QMessageBox::Question, buttons, defaultButton});
}
