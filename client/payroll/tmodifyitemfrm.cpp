/*
 * Lets the clerk choose a salary item, an operation and a number, to be applied to every row of
 * one salary table. The item combo is filled from TGzItemInfors, with each item's code stored as
 * the entry's data. confirm validates the three choices and stores the code, operator and number.
 * Apply later checks the column name and sends the one UPDATE that statement builds.
 */
#include "tmodifyitemfrm.h"

#include "commonroutines.h"
#include "dialoglayout.h"
#include "formulaparser.h"
#include "sqltext.h"
#include "tgziteminfors.h"
#include "uiservice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// These are parallel lists: the index chosen in the operation combo selects the operator at the
// same index, so their order must match.
const QStringList operations = {u"置数"_s, u"统加"_s, u"统减"_s, u"统乘"_s, u"统除"_s};
const QStringList operators = {u"="_s, u"+"_s, u"-"_s, u"*"_s, u"/"_s};
const QString title = u"提示"_s;
} // namespace

TModifyItemFrm::TModifyItemFrm(QWidget *parent) : TFrmLumoBase(parent)
{
    setObjectName(u"ModifyItemFrm"_s);
    setWindowTitle(u"批量修改"_s);
    setupUi();
    const TGzItemInfors &items = TGzItemInfors::instance();
    for (int i = 0; i < items.Count(); ++i)
        m_item->addItem(items.ItemAt(i).FName, items.ItemAt(i).FCode);
    // No item or operation is preselected, so confirm's index checks force the clerk to choose
    // both.
    m_item->setCurrentIndex(-1);
    m_operation->addItems(operations);
    m_operation->setCurrentIndex(-1);
}

void TModifyItemFrm::setupUi()
{
    m_item = new QComboBox(this);
    m_item->setObjectName(u"cbItem"_s);
    m_operation = new QComboBox(this);
    m_operation->setObjectName(u"cbOperation"_s);
    m_value = new QLineEdit(this);
    m_value->setObjectName(u"edtValue"_s);
    auto *ok = DialogLayout::button(this, u"修改(&O)"_s, u"btnOK"_s);
    auto *cancel = DialogLayout::button(this, u"取消(&C)"_s, u"btnCancel"_s);

    auto *form = new QFormLayout;
    form->addRow(u"项目"_s, m_item);
    form->addRow(u"操作"_s, m_operation);
    form->addRow(u"数值"_s, m_value);
    DialogLayout::arrange(this, form, {ok, cancel});
    setFixedSize(280, 150);

    connect(ok, &QPushButton::clicked, this, &TModifyItemFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TModifyItemFrm::confirm()
{
    UiService &ui = UiService::current();
    if (m_item->currentIndex() < 0) {
        ui.warning(u"工资项目不能为空！"_s, title);
        m_item->setFocus();
        return;
    }
    if (m_operation->currentIndex() < 0) {
        ui.warning(u"操作不能为空！"_s, title);
        m_operation->setFocus();
        return;
    }
    const QString text = m_value->text().trimmed();
    if (text.isEmpty()) {
        ui.warning(u"数值不能为空！"_s, title);
        m_value->setFocus();
        return;
    }
    bool isNumber = false;
    // The C locale reads a dot as the decimal point whatever the system locale is; values that are
    // not finite are refused below.
    const double number = QLocale::c().toDouble(text, &isNumber);
    if (!isNumber || !std::isfinite(number)) {
        ui.warning(u"数值必须是数字！"_s, title);
        m_value->setFocus();
        return;
    }
    const QString op = operators.at(m_operation->currentIndex());
    // Only division by zero is refused; setting to 0 or multiplying by 0 is allowed.
    if (op == u"/"_s && number == 0) {
        ui.warning(u"除数不能为零！"_s, title);
        m_value->setFocus();
        return;
    }
    m_code = m_item->currentData().toString();
    m_operator = op;
    m_number = number;
    accept();
}

QString TModifyItemFrm::statement(const QString &code, const QString &op, double number, const QString &tableId)
{
    const QString value = SqlText::literal(QVariant(number));
    // For "=" the old value is ignored; otherwise an empty cell counts as 0. For example, "+" with
    // 5 on F03 gives nz(F03,0)+5.
    const QString right = op == u"="_s ? value : u"nz(%1,0)%2%3"_s.arg(code, op, value);
    return u" update Gz_Month set %1 = %2 where ZBID =%3"_s.arg(code, right, SqlText::quoted(tableId));
}

bool TModifyItemFrm::Apply(const QString &tableId) const
{
    // the code goes into the statement as a name: only the salary table's item columns
    const QString column = m_code.toUpper();
    if (!FormulaParser::isItemColumn(column)) {
        UiService::current().error(u"批量修改失败，工资表未作修改：%1"_s.arg(FormulaParser::unknownItemError(m_code)));
        return false;
    }
    const auto failure = CommonRoutines::ExecBatch({statement(column, m_operator, m_number, tableId)});
    if (failure)
        UiService::current().error(u"批量修改失败，工资表未作修改：%1"_s.arg(failure->message));
    return !failure;
}
