/*
 * Maps each change kind to its Chinese label with the English name in brackets; a value outside
 * the enum gives an empty string.
 */
#include "updateerror.h"

QString UpdateError::kindText(Kind kind)
{
    switch (kind) {
    case Kind::Modified:
        return QStringLiteral("修改 (Modified)");
    case Kind::Inserted:
        return QStringLiteral("新增 (Inserted)");
    case Kind::Deleted:
        return QStringLiteral("删除 (Deleted)");
    }
    return QString();
}
