/*
 * Turns the exception currently being handled into a message for the clerk. message() rethrows it
 * to select the text by type, and report() shows that text unless it is empty.
 */
#include "datasetfailure.h"

#include "datasetabort.h"
#include "dataseterror.h"
#include "remoteerror.h"
#include "uiservice.h"

#include <QString>

#include <exception>

namespace {
void show(const QString &text)
{
    // Exceptions from the error dialog are swallowed, so report() never throws out of an event
    // handler.
    try {
        UiService::current().error(text);
    } catch (...) {
        // a scripted service that did not expect the message keeps the failure for the test
    }
}
}

void DatasetFailure::report()
{
    const QString text = message();
    if (!text.isEmpty())
        show(text);
}

QString DatasetFailure::message()
{
    try {
        // A bare rethrow with no active exception calls std::terminate.
        throw;
    } catch (const DatasetAbort &) {
        return QString();
    } catch (const DatasetError &e) {
        return e.message();
    } catch (const RemoteError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}
