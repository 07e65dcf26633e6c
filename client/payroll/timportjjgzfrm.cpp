/*
 * Asks for a date range and writes each worker's summed 计件 or 计时 records into one item column of a
 * salary table. The constructor proposes the current month from its first to its last day. confirm
 * checks the order of the dates, and Import checks the column name and sends the single UPDATE.
 * The dialog closes only when that succeeds.
 */
#include "timportjjgzfrm.h"

#include "commonroutines.h"
#include "dialoglayout.h"
#include "formulaparser.h"
#include "sqltext.h"
#include "uiservice.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

TImportJjgzFrm::TImportJjgzFrm(const QString &itemCode, Kind kind, const QString &tableId, QWidget *parent)
    : TFrmLumoBase(parent), m_code(itemCode.toUpper()), m_kind(kind), m_tableId(tableId)
{
    setObjectName(u"ImportJjgzFrm"_s);
    setWindowTitle(kind == Kind::PieceRate ? u"请选择计件工资的日期范围"_s : u"请选择计时工资的日期范围"_s);
    setupUi();
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // The end is the first of the next month less one day; for a day in a 30-day month the range
    // runs from the 1st to the 30th.
    setRange(first, first.addMonths(1).addDays(-1));
}

void TImportJjgzFrm::setupUi()
{
    m_from = new QDateEdit(this);
    m_from->setObjectName(u"dtpBegin"_s);
    m_to = new QDateEdit(this);
    m_to->setObjectName(u"dtpEnd"_s);
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
    }
    auto *ok = DialogLayout::button(this, u"确定(&O)"_s, u"btnOK"_s);
    auto *cancel = DialogLayout::button(this, u"取消(&C)"_s, u"btnCancel"_s);
    auto *form = new QFormLayout;
    form->addRow(u"开始日期"_s, m_from);
    form->addRow(u"结束日期"_s, m_to);
    DialogLayout::arrange(this, form, {ok, cancel});
    setFixedSize(300, 130);
    connect(ok, &QPushButton::clicked, this, &TImportJjgzFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TImportJjgzFrm::setRange(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

QString TImportJjgzFrm::statement(const QDate &from, const QDate &to) const
{
    const QString records = m_kind == Kind::PieceRate ? u"GZ_JJGZ"_s : u"GZ_JSGZ"_s;
    // dates carry times: everything before the day after the end counts
    const QString range =
        u"RQ >= %1 and RQ < %2"_s.arg(SqlText::dateLiteral(from), SqlText::dateLiteral(to.addDays(1)));
    // The outer IN restricts the update to workers with records in the range, so others keep their
    // value. The same range text is used both in the subquery and in the IN list, and nz turns an
    // empty price, quantity or overtime into 0.
    return u" update Gz_Month set %1 = (select sum(nz(F_DJ,0)*nz(F_SL,0)+nz(F_JBGZ,0)) from %2 W "
           u"where W.F_empID = Gz_Month.YGID and W.%3) where ZBID = %4 and YGID in (select F_empID from %2 where %5)"_s
               .arg(m_code, records, range, SqlText::quoted(m_tableId), range);
}

bool TImportJjgzFrm::Import()
{
    // the code goes into the statement as a column name
    if (!FormulaParser::isItemColumn(m_code)) {
        UiService::current().error(u"导入失败，工资表未作修改：%1"_s.arg(FormulaParser::unknownItemError(m_code)));
        return false;
    }
    // The failure carries the server's message, which is shown to the clerk after the prefix.
    const auto failure = CommonRoutines::ExecBatch({statement(m_from->date(), m_to->date())});
    if (failure)
        UiService::current().error(u"导入失败，工资表未作修改：%1"_s.arg(failure->message));
    return !failure;
}

void TImportJjgzFrm::confirm()
{
    // Equal dates are allowed and give a one-day range.
    if (m_from->date() > m_to->date()) {
        UiService::current().warning(u"开始日期不能大于结束日期！"_s, u"提示"_s);
        m_from->setFocus();
        return;
    }
    if (Import())
        accept();
}
