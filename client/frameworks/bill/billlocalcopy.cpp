/*
 * Saves the bill's lines to a local JSON file and loads them back in place of the held lines. The
 * file holds a format name, version 1, the names of the non-calculated fields, and each row as an
 * array of values in that field order. write and read throw std::runtime_error when they fail.
 * writeTold and readTold catch that error and tell the clerk, and choose asks the clerk which file
 * to load.
 */
#include "billlocalcopy.h"

#include "clientdataset.h"
#include "uiservice.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QString Format = u"LumoBillLines"_s;

// Dates and date-times become ISO text, booleans stay booleans, and every integer or double is
// written as a JSON number.
QJsonValue toJson(const QVariant &value)
{
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble();
    // Any other type, text included, is written in its string form.
    default:
        return value.toString();
    }
}

[[noreturn]] void fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}
}

void BillLocalCopy::write(ClientDataset &lines, const QString &fileName)
{
    QJsonArray fields;
    QList<int> indexes;
    for (Field *field : lines.fields()) {
        if (field->isCalculated())
            continue;
        fields.append(field->name());
        indexes << field->index();
    }
    QJsonArray rows;
    for (int row = 0; row < lines.recordCount(); ++row) {
        QJsonArray values;
        for (int index : indexes)
            values.append(toJson(lines.valueAt(row, index)));
        rows.append(values);
    }
    const QJsonObject document{{u"format"_s, Format}, {u"version"_s, 1}, {u"fields"_s, fields}, {u"rows"_s, rows}};
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an existing
    // copy stays whole if the write fails.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    file.write(QJsonDocument(document).toJson(QJsonDocument::Compact));
    if (!file.commit())
        fail(file.errorString());
}

void BillLocalCopy::read(ClientDataset &lines, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(u"%1: not a copy of bill lines"_s.arg(fileName));
    const QJsonObject root = document.object();
    if (root.value(u"format"_s).toString() != Format || root.value(u"version"_s).toInt() != 1)
        fail(u"%1: not a copy of bill lines"_s.arg(fileName));
    const QJsonArray names = root.value(u"fields"_s).toArray();
    const QJsonArray rows = root.value(u"rows"_s).toArray();
    QList<Field *> fields;
    // A stored name that the dataset lacks gives a null entry, and its values are passed over when
    // the lines are filled.
    for (const QJsonValue &name : names)
        fields << lines.findField(name.toString());
    for (const QJsonValue &row : rows) {
        if (!row.isArray() || row.toArray().size() != fields.size())
            fail(u"%1: a line does not match the fields"_s.arg(fileName));
    }
    // checked whole before the lines change, so that a damaged file leaves them as they were
    lines.disableControls();
    try {
        // Every held line is deleted first, so the file's rows replace the held lines rather than
        // join them.
        while (!lines.isEmpty()) {
            lines.first();
            lines.deleteRecord();
        }
        for (const QJsonValue &row : rows) {
            const QJsonArray values = row.toArray();
            lines.append();
            for (int i = 0; i < fields.size(); ++i) {
                // Null values are not set, so those fields keep whatever append gave the new row.
                if (fields.at(i) && !values.at(i).isNull())
                    fields.at(i)->setValue(values.at(i).toVariant());
            }
            lines.post();
        }
    } catch (...) {
        // Controls are re-enabled before the exception goes on, so a failure does not leave the
        // grid frozen.
        lines.enableControls();
        throw;
    }
    lines.enableControls();
    lines.first();
}

void BillLocalCopy::writeTold(ClientDataset &lines, const QString &fileName)
{
    try {
        write(lines, fileName);
    } catch (const std::exception &e) {
        // A failed save only tells the clerk; the caller gets no sign of it.
        UiService::current().error(QString::fromStdString(e.what()));
    }
}

bool BillLocalCopy::readTold(ClientDataset &lines, const QString &fileName)
{
    try {
        read(lines, fileName);
        return true;
    } catch (const std::exception &) {
        // The reason is dropped: the clerk sees one fixed message for any failure, from a file
        // that will not open to a line that does not match.
        UiService::current().error(u"加载cds文件出错！"_s);
        return false;
    }
}

QString BillLocalCopy::choose(const QString &proposed)
{
    FileRequest request;
    request.caption = u"导入数据"_s;
    request.filter = u"cds文件(*.cds)|*.cds"_s;
    request.fileName = proposed;
    return UiService::current().openFile(request).fileName;
}
