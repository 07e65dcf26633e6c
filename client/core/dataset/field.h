#pragma once
// One field of a client dataset: what the server said of it (name, type, size, provider flags) and how the
// client shows it (label, formats, visibility, alignment, text handler). Value access reads and writes the
// dataset's current record.
#include "fieldtype.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <Qt>

#include <functional>

class ClientDataset;

class Field {
public:
    enum class Kind { Data, Calculated };
    // Text of a value: displayText true for showing, false for editing ("1" shows "月薪").
    using TextHandler = std::function<QString(const Field &field, const QVariant &value, bool displayText)>;

    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    ClientDataset *dataset() const { return m_dataset; }
    int index() const { return m_index; }
    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    int size() const { return m_size; }
    Kind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == Kind::Calculated; }
    bool isNumeric() const { return FieldTypes::isNumeric(m_type); }
    // FieldDescription flags: Key, Where, Update.
    int providerFlags() const { return m_providerFlags; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    const QString &editFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format) { m_editFormat = format; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Editors and grids leave a read-only field alone; code may still set it (a joined name after its key).
    // Until set here, it follows the server: columns that are not written back are read-only.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly)
    {
        m_readOnly = readOnly;
        m_readOnlyChosen = true;
    }
    // Checked when a record is posted.
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    const TextHandler &textHandler() const { return m_textHandler; }
    // Returns the handler it replaces, so that a window can give it back.
    TextHandler setTextHandler(TextHandler handler);
    // Texts of fields without a handler of their own; the application installs the number and date formats.
    // Without it, values read as FieldValue::toText.
    static TextHandler defaultFormatter();
    static TextHandler setDefaultFormatter(TextHandler formatter);

    // The current record's value (the edit buffer while editing); null when there is no record.
    QVariant value() const;
    // Converted to the field's type; throws DatasetError outside edit or insert, or for a value of the wrong kind.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }
    bool isNull() const { return value().isNull(); }
    // The value as read from the server, before the changes not yet applied; null for a new record.
    QVariant oldValue() const;

    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }
    bool asBoolean() const;
    QByteArray asBytes() const;

    QString displayText() const { return text(value(), true); }
    QString editText() const { return text(value(), false); }
    QString text(const QVariant &value, bool displayText) const;

private:
    friend class DatasetFields;
    Field(ClientDataset *dataset, const QString &name, FieldType type, Kind kind);

    ClientDataset *m_dataset;
    QString m_name;
    FieldType m_type;
    Kind m_kind;
    int m_index = -1;
    int m_size = 0;
    int m_providerFlags = 0;
    bool m_persistent = false; // defined before open: kept, with its settings, across close and open
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editFormat;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_readOnlyChosen = false;
    bool m_required = false;
    Qt::Alignment m_alignment;
    TextHandler m_textHandler;
};
