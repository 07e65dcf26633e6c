/*
 * Shortens outside text for logging, appending a count of characters cut.
 */
#include "logtext.h"

QString LogText::cut(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    return text.left(maxLength) + QStringLiteral("… [%1 more characters cut]").arg(text.size() - maxLength);
}
