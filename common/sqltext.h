#pragma once
// The one place where values become SQL text. Every value composed into a statement goes through quoted().
#include <QDate>
#include <QDateTime>
#include <QString>

namespace SqlText {
// 'text' with every single quote doubled: O'Brien -> 'O''Brien'.
QString quoted(const QString &text);
// #YYYY-MM-DD# (Jet date literal).
QString dateLiteral(const QDate &date);
// #YYYY-MM-DD# at midnight, else #YYYY-MM-DD HH:MM:SS#.
QString dateTimeLiteral(const QDateTime &dateTime);
// Stored form of a date value: YYYY-MM-DD at midnight, else YYYY-MM-DD HH:MM:SS, so that text order is time order.
QString storedDateText(const QDateTime &dateTime);
}
