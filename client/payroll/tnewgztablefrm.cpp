/*
 * Collects the year and month of a new salary table and whether to carry over last month's values.
 * GzMonthCreation then creates the table with the session's user name and the server date. Any
 * outcome other than Created warns and keeps the dialog open. On Created, the ID and the carry
 * choice are stored, a table without carry-over is recalculated from the item formulas, and the
 * dialog is accepted.
 */
#include "tnewgztablefrm.h"

#include "dialoglayout.h"
#include "gzmonthcreation.h"
#include "tdata.h"
#include "tglobal.h"
#include "tgziteminfors.h"
#include "uiservice.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TNewGzTableFrm::TNewGzTableFrm(const QDate &serverDate, QWidget *parent) : TFrmLumoBase(parent), m_date(serverDate)
{
    setObjectName(u"NewGzTableFrm"_s);
    setWindowTitle(u"新建工资表"_s);
    setupUi();
    m_year->setText(QString::number(serverDate.year()));
    m_month->setText(QString::number(serverDate.month()));
}

void TNewGzTableFrm::setupUi()
{
    m_year = new QLineEdit(this);
    m_year->setObjectName(u"edtYear"_s);
    // The validators only bound what can be typed; confirm still checks the period through
    // GzMonthCreation::validPeriod.
    m_year->setValidator(new QIntValidator(0, 9999, m_year));
    m_month = new QLineEdit(this);
    m_month->setObjectName(u"edtMonth"_s);
    m_month->setValidator(new QIntValidator(0, 99, m_month));
    m_carry = new QCheckBox(u"将上月工资带入本月"_s, this);
    m_carry->setObjectName(u"chkCarryOver"_s);
    auto *ok = DialogLayout::button(this, u"确定(&O)"_s, u"btnOK"_s);
    auto *cancel = DialogLayout::button(this, u"取消(&C)"_s, u"btnCancel"_s);
    auto *form = new QFormLayout;
    form->addRow(u"年份："_s, m_year);
    form->addRow(u"月份："_s, m_month);
    form->addRow(QString(), m_carry);
    DialogLayout::arrange(this, form, {ok, cancel});
    setFixedSize(280, 150);
    connect(ok, &QPushButton::clicked, this, &TNewGzTableFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewGzTableFrm::confirm()
{
    UiService &ui = UiService::current();
    bool yearRead = false;
    bool monthRead = false;
    const int year = m_year->text().trimmed().toInt(&yearRead);
    const int month = m_month->text().trimmed().toInt(&monthRead);
    if (!yearRead || !monthRead || !GzMonthCreation::validPeriod(year, month)) {
        ui.warning(u"请输入正确的年份和月份！"_s);
        (yearRead && year >= 1900 ? m_month : m_year)->setFocus();
        return;
    }
    TData &data = Data();
    const TGlobal *session = TGlobal::instance();
    // Without a session, the user name passed is empty.
    const GzMonthCreation creation(data.cn(), session ? session->FRights.FUserName : QString(), m_date);
    GzMonthCreation::Result result;
    {
        // The hourglass lives only for the creation call and ends before any message is shown.
        const auto hourglass = ui.hourglass();
        result = creation.create(year, month, m_carry->isChecked());
    }
    switch (result.outcome) {
    case GzMonthCreation::Outcome::NoPreviousMonth:
        ui.warning(u"上月没有工资记录！"_s);
        return;
    case GzMonthCreation::Outcome::Exists:
        ui.warning(u"该月度工资表已经存在！"_s);
        return;
    case GzMonthCreation::Outcome::Failed:
        ui.error(u"新建工资表失败，没有保存任何数据：%1"_s.arg(result.message));
        return;
    case GzMonthCreation::Outcome::Created:
        break;
    }
    m_tableId = result.tableId;
    // The table ID is kept even if the recalculation below fails, because acceptance does not
    // depend on it.
    m_carried = m_carry->isChecked();
    if (!m_carried) {
        // formula items start computed; a refusal is told by the recalculation and the table stays as created
        TGzItemInfors &items = TGzItemInfors::instance();
        if (items.Load(data.tmp()))
            items.Recalculate(QString::number(m_tableId));
    }
    accept();
}
