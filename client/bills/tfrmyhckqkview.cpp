/*
 * Shows one stored bank deposit or withdrawal transfer as read-only texts. setupUi builds seven
 * line edits in a fixed order. load runs one query that joins the transfer to the names of both
 * accounts, then fills the edits by position. The field list in setupUi and the value list in load
 * are matched only by index, so the two must stay in the same order.
 */
#include "tfrmyhckqkview.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "numberformat.h"
#include "sqltext.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmYhckqkView::TfrmYhckqkView(QWidget *parent) : TFrmLumoBase(parent)
{
    setObjectName(u"frmYhckqkView"_s);
    setWindowTitle(u"银行存款/取款"_s);
    setupUi();
}

void TfrmYhckqkView::setupUi()
{
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    column->addLayout(form);
    // The order of this list sets each text's index in m_texts; the amount, for example, ends up
    // at index 5.
    for (const auto &[name, label] : {std::pair{u"RQ"_s, u"日期"_s},
                                      {u"JSR"_s, u"经办人"_s},
                                      {u"ZCZH"_s, u"转出帐户"_s},
                                      {u"ZRZH"_s, u"转入帐户"_s},
                                      {u"PH"_s, u"票号"_s},
                                      {u"JE"_s, u"金额"_s},
                                      {u"BZ"_s, u"备注"_s}}) {
        auto *text = new QLineEdit(this);
        text->setObjectName(u"RzEdit_"_s + name);
        text->setReadOnly(true);
        form->addRow(label + u"："_s, text);
        m_texts << text;
    }
    // Index 5 is JE, the amount, aligned right like a number.
    m_texts.at(5)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"btnClose"_s);
    // Close and Esc both reject the dialog.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    column->addLayout(buttons);
    resize(360, 300);
}

QString TfrmYhckqkView::transferSql(qint64 id)
{
    // Both joins are left joins, so a transfer whose account ID has no ZH row is still found; that
    // account's name is then null and shows as empty text.
    return u"select Z.*, ZC.MC as aZCZHMC, ZR.MC as aZRZHMC from (YHCKQK Z left join ZH ZC on Z.ZCZHID = ZC.ID)"
           " left join ZH ZR on Z.ZRZHID = ZR.ID where Z.ID = "_s
           + SqlText::literal(id);
}

bool TfrmYhckqkView::load(qint64 id)
{
    ClientDataset &rows = CommonRoutines::PoolDataset();
    // False both when the query fails and when no row has this ID; the texts then keep whatever
    // they showed before.
    if (!CommonRoutines::ExecSQL(rows, transferSql(id), true) || rows.isEmpty())
        return false;
    const QVariant date = rows.value(u"RQ"_s);
    const QVariant amount = rows.value(u"JE"_s);
    // A null date or amount gives empty text rather than a date or 0.00; an amount of 1234.5 shows
    // as "1,234.50".
    const QStringList values = {date.isNull() ? QString() : date.toDate().toString(u"yyyy-MM-dd"_s),
                                rows.value(u"JSR"_s).toString(),
                                rows.value(u"aZCZHMC"_s).toString(),
                                rows.value(u"aZRZHMC"_s).toString(),
                                rows.value(u"PH"_s).toString(),
                                amount.isNull() ? QString() : NumberFormat::format(amount.toDouble(), u"#,0.00"_s),
                                rows.value(u"BZ"_s).toString()};
    // values has one entry per text, seven each, in the order setupUi built them.
    for (int i = 0; i < m_texts.size(); ++i)
        m_texts.at(i)->setText(values.at(i));
    return true;
}
