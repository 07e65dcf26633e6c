/*
 * Converts a filter written as alternating description|patterns parts into Qt name filters,
 * listing each pattern in lower and upper case.
 */
#include "filerequest.h"

QStringList FileRequest::nameFilters() const
{
    QStringList entries;
    const QStringList parts = filter.split(u'|');
    // A trailing part without a pair is ignored. "Text (*.txt)|*.txt" becomes "Text (*.txt
    // *.TXT)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        // the description's own "(*.txt)" would otherwise be read by Qt as the patterns
        if (description.endsWith(u')')) {
            const qsizetype open = description.lastIndexOf(u'(');
            // open > 0 keeps a description that is nothing but a bracket.
            if (open > 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            for (const QString &variant : {pattern.trimmed().toLower(), pattern.trimmed().toUpper()}) {
                if (!patterns.contains(variant))
                    patterns << variant;
            }
        }
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return entries;
}
