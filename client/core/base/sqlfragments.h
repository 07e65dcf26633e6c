#pragma once
// Jet-dialect SQL text that the common routines compose; the routines that send it live with the data module.
// Every value goes through SqlText::quoted.
#include <QString>

#include <optional>

namespace SqlFragments {
// "iif(column,'yes','no') as alias", for a boolean shown as text.
QString BoolCaseSQL(const QString &column, const QString &textForTrue, const QString &textForFalse,
                    const QString &alias);
// The key column a new key is counted in: "ItemType" for the table "pub_ItemType", else "ID".
QString nextKeyColumn(const QString &table);
// "select Max(key)+1 from table"; an empty answer or NULL means 1.
QString nextKeySql(const QString &table);
// The code-list category a combo box of this component name lists ("MZ" → "民族"); empty for other names.
QString codeListCategory(const QString &componentName);
// The entries of a code-list category, in stored order.
QString codeListSql(const QString &category);

// Before a delete: the query whose rows (first column > 0) say the record is still referenced, and the message
// then shown. Kinds in any case: "DEPT" (a department's numeric ID; throws std::invalid_argument for any other
// text), "YHZ" (a user group's name), "YHZID" (a user group's ID, found as a member of the users' gID lists;
// throws like "DEPT"). Nothing for other kinds, whose tables belong to the trade modules.
struct ReferenceCheck {
    QString sql;
    QString message;
};
std::optional<ReferenceCheck> referenceCheck(const QString &kind, const QString &id);
}
