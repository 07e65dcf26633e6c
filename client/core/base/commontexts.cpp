/*
 * Builds the not-available text from a caption stripped of its mnemonic and trailing dots;
 * "导出(&E)..." names the function "导出".
 */
#include "commontexts.h"

#include <QRegularExpression>

QString CommonTexts::notAvailable(const QString &caption)
{
    static const QRegularExpression decoration(QStringLiteral("\\(&.\\)|&|(\\.|…)+$"));
    const QString plain = QString(caption).remove(decoration).trimmed();
    return plain.isEmpty() ? notAvailable() : QStringLiteral("“%1”功能尚未提供。").arg(plain);
}
