#pragma once
// The one place where values become SQL text. Every value composed into a statement goes through quoted().
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace SqlText {
// 'text' with every single quote doubled: O'Brien -> 'O''Brien'.
QString quoted(const QString &text);
// quoted() onto the end of UTF-8 text: a quote is one byte of its own in UTF-8, so the bytes are doubled as they are.
void appendQuoted(QByteArray &out, QByteArrayView utf8);
// #YYYY-MM-DD# (Jet date literal).
QString dateLiteral(const QDate &date);
// #YYYY-MM-DD# at midnight, else #YYYY-MM-DD HH:MM:SS#.
QString dateTimeLiteral(const QDateTime &dateTime);
// Jet literal of a value: Null, True/False, numbers in their shortest exact form, quoted text, #date#,
// 0x… for bytes. Throws std::invalid_argument for a type that has no literal.
QString literal(const QVariant &value);
// Stored form of a date value: YYYY-MM-DD at midnight, else YYYY-MM-DD HH:MM:SS, so that text order is time order.
QString storedDateText(const QDateTime &dateTime);
QString storedDateText(const QDate &date);
}
