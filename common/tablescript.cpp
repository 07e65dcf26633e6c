/*
 * Builds table scripts: a delete statement and one insert per row, with each cell spelled
 * according to its column type. writeTableBytes is the core, and writeTable and appendTable wrap
 * it to hand over QStrings or collect lines. ScriptLiteral writes the cell bytes directly and
 * falls back to valueText. writeTableBytes drives the row source itself, calling open, next and
 * fields in that order. text, fileBytes and save lay statements out with an empty line after each,
 * as the script file holds them.
 */
#include "tablescript.h"

#include "scriptliteral.h"
#include "sqltext.h"
#include "wallclockmemo.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

namespace {
const QString LineEnd = QStringLiteral("\r\n");

// Removes control characters and blanks only, so that an ideographic space at either end stays as typed.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    // Example: "\t ab " yields "ab"; a string of blanks only yields an empty string.
    return text.mid(begin, end - begin);
}

// Line breaks become Chr() terms so that every statement stays on one line of the script file.
QString textLiteral(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return SqlText::quoted(text);
    QStringList terms;
    QString run;
    for (QChar c : text) {
        // Each break ends the current run, so a CR LF pair gives two terms: a, CR, LF, b becomes
        // 'a' & Chr(13) & Chr(10) & 'b'.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!run.isEmpty())
                terms << SqlText::quoted(run);
            run.clear();
            terms << (c == QLatin1Char('\r') ? QStringLiteral("Chr(13)") : QStringLiteral("Chr(10)"));
        } else {
            run += c;
        }
    }
    // A string ending in text still needs its last quoted term, and an empty string becomes ''
    // rather than nothing.
    if (!run.isEmpty() || terms.isEmpty())
        terms << SqlText::quoted(run);
    return terms.join(QStringLiteral(" & "));
}

QString dateText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return SqlText::storedDateText(value.toDate()); // the same text, without the locale's formatter
    case QMetaType::QDateTime:
        return SqlText::storedDateText(value.toDateTime());
    default:
        // Text already held in a date column is passed on as it stands.
        return value.toString();
    }
}

QString numberText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // Neither Jet nor SQL text has a spelling for infinity or NaN.
        if (!std::isfinite(v))
            return QStringLiteral("Null");
        // Shortest digits that read back to the same double, never in exponent form.
        return QString::number(v, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QString:
        // An untyped engine may hold text in a numeric column; quoting keeps the statement valid.
        return textLiteral(value.toString());
    default:
        // Integers and other values use their QVariant string form, unquoted.
        return value.toString();
    }
}
}

bool TableScript::isScripted(const QString &table)
{
    // Substring matches are case-sensitive; the last two names must match exactly.
    return !table.contains(QLatin1String("MSys")) && !table.contains(QLatin1String("vi_")) && table != QLatin1String("QY3")
        && table != QLatin1String("QY1");
}

bool TableScript::isBackedUp(const QString &table)
{
    // Case-sensitive as well, so a lowercase "dy" in a name does not exclude it.
    return isScripted(table) && !table.contains(QLatin1String("rpt_")) && !table.contains(QLatin1String("DY"));
}

QString TableScript::valueText(const QVariant &value, FieldType type)
{
    if (value.isNull())
        return QStringLiteral("Null");
    switch (type) {
    case FieldType::Text:
    case FieldType::FixedText:
        // Text columns drop blanks and control characters at both ends; Memo columns keep them.
        return textLiteral(trimBlanks(value.toString()));
    case FieldType::Date:
    case FieldType::DateTime:
        return textLiteral(trimBlanks(dateText(value)));
    case FieldType::Memo:
        return textLiteral(value.toString());
    case FieldType::Blob:
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return numberText(value);
    }
}

void TableScript::appendTable(ScriptRowSource &source, const QString &table, QStringList &lines)
{
    // Each statement becomes one list entry without the file's empty lines, which text() adds.
    writeTable(source, table, [&lines](const QString &statement) { lines << statement; });
}

qint64 TableScript::writeTable(ScriptRowSource &source, const QString &table,
                               const std::function<void(const QString &statement)> &write, EmptyTable empty)
{
    // Decodes each UTF-8 statement into a QString, one conversion per statement on top of the byte
    // path.
    return writeTableBytes(
        source, table, [&write](QByteArrayView statement) { write(QString::fromUtf8(statement)); }, empty);
}

qint64 TableScript::writeTableBytes(ScriptRowSource &source, const QString &table,
                                    const std::function<void(QByteArrayView statement)> &write, EmptyTable empty)
{
    if (!isScripted(table))
        return 0;
    const QByteArray deletion = (QStringLiteral("delete from ") + table).toUtf8();
    // A table that cannot be opened counts as having no rows: at most the deletion is written, and
    // the result is 0.
    if (!source.open(QStringLiteral("select * from ") + table) || !source.next()) {
        if (empty == EmptyTable::Delete)
            write(deletion);
        return 0;
    }
    // The delete comes first, so replaying the script empties the table before the inserts.
    write(deletion);

    // Column names and types come from the opened result; names are written without quoting.
    const QVector<ScriptRowSource::Field> fields = source.fields();
    QStringList names;
    names.reserve(fields.size());
    for (const auto &field : fields)
        names << field.name;
    const QByteArray header = (QStringLiteral("insert into ") + table + QLatin1Char('(') + names.join(QLatin1Char(','))
                               + QStringLiteral(") Values(")).toUtf8();

    const WallClockMemo readings; // a table's dates repeat, for sources that hand over QDateTimes
    QByteArray entry;
    ScriptLiteral literal(entry);
    qint64 rows = 0;
    do {
        entry.resize(0); // keeps the room the last row needed
        entry += header;
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                entry += ',';
            literal.setType(fields.at(i).type);
            // The type set first decides the spelling; the source may write through literal
            // directly or by way of value().
            source.writeValue(i, literal);
        }
        // Each entry ends in a blank, CR and LF, so file writers see the final \n and add only the
        // empty line.
        entry += ") \r\n";
        // write receives a view of entry, which the next row overwrites, so it must copy what it
        // keeps.
        write(entry);
        ++rows;
    } while (source.next());
    return rows;
}

QByteArray TableScript::fileBytes(const QString &statement)
{
    QString text = statement;
    // A statement already ending in \n, as inserts do, gets only the empty line; others get CR LF
    // first.
    if (!text.endsWith(QLatin1Char('\n')))
        text += LineEnd;
    text += LineEnd;
    return text.toUtf8();
}

QString TableScript::text(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        if (!line.endsWith(QLatin1Char('\n')))
            text += LineEnd;
        text += LineEnd;
    }
    return text;
}

bool TableScript::save(const QStringList &lines, const QString &path)
{
    const QString text = TableScript::text(lines);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // A short write returns before commit, and the uncommitted QSaveFile discards its temporary
    // file.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
