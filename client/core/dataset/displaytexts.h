#pragma once
// Texts the data module shows in place of stored codes and flags (a bill's audit state, an account's kind, the
// wage method...), as field text handlers. Values the table does not know read as the field would read them
// without a handler, so that nothing a clerk stored disappears from view; the wage method is the exception and
// shows nothing for an unknown value.
#include "field.h"

#include <QString>
#include <QVariant>

class DisplayTexts {
public:
    enum class Kind {
        None,
        BillState,       // uFlag of bill headers: 0 草稿, 1 审核
        AccountKind,     // YHL of accounts: 银行存款类 / 现金类
        IncomeKind,      // SRL of income and expense categories: 收入类 / 支出类
        WageMethod,      // JSFF of employees: 1 月薪, 2 计件
        StockChangeKind, // RKL of stock change kinds: 入库类 / 出库类
        ReturnNeeded,    // THBZ of stock change kinds: 需要 / 不需要
        TaxRate,         // NSL of trade bills: the rate followed by "%"
        GoodsAttribute   // 1 库存商品 … 5 折扣
    };

    // Empty for Kind::None.
    static Field::TextHandler handler(Kind kind);
    // The text of value for the field as the handler of kind gives it.
    static QString text(Kind kind, const Field &field, const QVariant &value, bool displayText);
};
