/*
 * Implements the shared cancel check: a pending press stops only after the clerk confirms, and a
 * No answer resets the press.
 */
#include "progress.h"

#include "uiservice.h"

Progress::~Progress() = default;

bool Progress::stopRequested(const QString &question, const QString &title)
{
    if (!cancelPressed())
        return false;
    if (question.isEmpty() || UiService::current().yesNo(question, title))
        return true;
    clearCancel();
    return false;
}
