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
    try {
        UiService::current().error(text);
    } catch (...) {
        // a scripted service that did not expect the message keeps the failure for the test
    }
}
}

void DatasetFailure::report()
{
    try {
        throw;
    } catch (const DatasetAbort &) {
    } catch (const DatasetError &e) {
        show(e.message());
    } catch (const RemoteError &e) {
        show(e.message());
    } catch (const std::exception &e) {
        show(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        show(QStringLiteral("未知错误"));
    }
}
