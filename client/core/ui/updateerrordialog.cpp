/*
 * Builds the window that shows one refused change and records the clerk's answer. The constructor
 * lays out heading, kind, server message and a three-column field table, and the Skip and Abort
 * buttons set m_action before closing. valueText() renders each cell, and ask() routes the request
 * through the current UI service. The widget service builds this dialog and reads action() after
 * exec().
 */
#include "updateerrordialog.h"

#include "numberformat.h"
#include "uiservice.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { FieldColumn, OldColumn, NewColumn };

// Builds one table cell: the text is collapsed to one line, the full text goes to the tooltip when
// it is over 40 characters or multiline, and nulls are drawn in the disabled text colour.
QTableWidgetItem *cell(const QVariant &value)
{
    const QString text = UpdateErrorDialog::valueText(value);
    auto *item = new QTableWidgetItem(text.simplified());
    if (text.size() > 40 || text.contains(u'\n'))
        item->setToolTip(text);
    if (value.isNull())
        item->setForeground(QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    return item;
}

// Two nulls count as equal whatever their types, and a null and a value differ; otherwise
// QVariant's == decides.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}
}

UpdateErrorDialog::UpdateErrorDialog(const UpdateError &error, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UpdateErrorDialog"));
    setWindowTitle(QStringLiteral("Update Error"));

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto *heading = new QLabel(QStringLiteral("服务器没有接受这条记录的更改。"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto *kind = new QLabel(UpdateError::kindText(error.kind), this);
    kind->setObjectName(QStringLiteral("lblKind"));
    auto *message = new QPlainTextEdit(error.message, this);
    message->setObjectName(QStringLiteral("txtMessage"));
    message->setReadOnly(true);
    // Four lines plus 12 px of frame margin; longer messages scroll.
    message->setMaximumHeight(message->fontMetrics().lineSpacing() * 4 + 12);

    // One row per field name; the old and new value lists are read by the same index.
    auto *fields = new QTableWidget(int(error.fieldNames.size()), 3, this);
    fields->setObjectName(QStringLiteral("tblFields"));
    fields->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("原值"), QStringLiteral("新值")});
    fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fields->setSelectionBehavior(QAbstractItemView::SelectRows);
    fields->verticalHeader()->hide();
    for (int row = 0; row < error.fieldNames.size(); ++row) {
        // value(row) gives an invalid QVariant when a list is shorter, and since that is null the
        // cell reads (空).
        const QVariant oldValue = error.oldValues.value(row);
        const QVariant newValue = error.newValues.value(row);
        fields->setItem(row, FieldColumn, new QTableWidgetItem(error.fieldNames.at(row)));
        fields->setItem(row, OldColumn, cell(oldValue));
        fields->setItem(row, NewColumn, cell(newValue));
        // Only modified records mark rows, bolding all three cells of each field whose value
        // changed.
        if (error.kind == UpdateError::Kind::Modified && !sameValue(oldValue, newValue)) {
            for (int column : {FieldColumn, OldColumn, NewColumn})
                fields->item(row, column)->setFont(bold);
        }
    }
    // an insert has no old record and a deletion no new one
    fields->setColumnHidden(OldColumn, error.kind == UpdateError::Kind::Inserted);
    fields->setColumnHidden(NewColumn, error.kind == UpdateError::Kind::Deleted);
    // Rows are a little taller than the text: font height plus 8 px.
    fields->verticalHeader()->setDefaultSectionSize(fields->fontMetrics().height() + 8);
    fields->horizontalHeader()->setSectionResizeMode(FieldColumn, QHeaderView::ResizeToContents);
    fields->horizontalHeader()->setSectionResizeMode(OldColumn, QHeaderView::Stretch);
    fields->horizontalHeader()->setSectionResizeMode(NewColumn, QHeaderView::Stretch);

    auto *hint = new QLabel(QStringLiteral("跳过：这条更改暂不提交，继续提交其余更改；中止：停止本次提交。"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    auto *skip = new QPushButton(QStringLiteral("跳过(&S)"), this);
    skip->setObjectName(QStringLiteral("btnSkip"));
    auto *abort = new QPushButton(QStringLiteral("中止(&A)"), this);
    abort->setObjectName(QStringLiteral("btnAbort"));
    // Enter skips, as the old reconcile dialog did; the change stays pending, so nothing is lost
    skip->setDefault(true);
    // accept() ends exec(); the widget service ignores the result code and reads action().
    connect(skip, &QPushButton::clicked, this, [this] {
        m_action = UpdateError::Action::Skip;
        accept();
    });
    // m_action already defaults to Abort, so closing the window any other way gives the same
    // answer.
    connect(abort, &QPushButton::clicked, this, [this] {
        m_action = UpdateError::Action::Abort;
        reject();
    });

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(heading, 1);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("更改类型："), this), 0, 0);
    form->addWidget(kind, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("错误信息："), this), 1, 0, Qt::AlignTop);
    form->addWidget(message, 1, 1);
    form->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(skip);
    buttons->addWidget(abort);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("记录内容："), this));
    layout->addWidget(fields, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // Initial size only; the table's stretch factor of 1 takes any extra height.
    resize(560, 420);
}

UpdateError::Action UpdateErrorDialog::ask(UpdateError::Kind kind, const QString &message,
                                           const QStringList &fieldNames, const QVariantList &oldValues,
                                           const QVariantList &newValues)
{
    // Packs the parts into one UpdateError, in the struct's field order.
    return UiService::current().updateError(UpdateError{kind, message, fieldNames, oldValues, newValues});
}

QString UpdateErrorDialog::valueText(const QVariant &value)
{
    // Null is checked first, so a null date or number also reads (空).
    if (value.isNull())
        return QStringLiteral("(空)");
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        // A date-time whose time is exactly midnight drops the time part and prints as a date.
        return at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles and floats both go through NumberFormat as a double.
        return NumberFormat::format(value.toDouble(), QString());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QByteArray:
        // Binary data shows only its byte count, so 2048 bytes reads (二进制数据，2048 字节).
        return QStringLiteral("(二进制数据，%1 字节)").arg(value.toByteArray().size());
    default:
        // Everything else, strings and integers included, uses QVariant's own string conversion.
        return value.toString();
    }
}
