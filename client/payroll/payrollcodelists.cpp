/*
 * Maps a menu caption to one of three payroll code-list windows and configures it on the
 * data-module dataset of the same name; OpenCodeList runs it modally, deletes it on return through
 * unique_ptr, and passes a caption make does not know to the HR function table.
 */
#include "payrollcodelists.h"

#include "hrfunctiontable.h"
#include "hrmodules.h"
#include "tdata.h"
#include "tfrmmain.h"
#include "tgz_gongzfrm.h"
#include "tgz_gxufrm.h"
#include "tgz_gzongfrm.h"

#include <memory>

using namespace Qt::StringLiterals;

TSingleTableFrm_1 *PayrollCodeLists::make(const QString &caption, QWidget *parent)
{
    TSingleTableFrm_1 *window = nullptr;
    QString dataset;
    QString customSql;
    if (caption == u"计件工种"_s) {
        window = new TGz_GZongFrm(parent);
        dataset = u"Gz_GZong"_s;
    } else if (caption == u"计时工种"_s) {
        window = new TGz_GongZFrm(parent);
        dataset = u"Gz_GongZ"_s;
    } else if (caption == u"计件工序"_s) {
        window = new TGz_GXuFrm(parent);
        dataset = u"Gz_GXu"_s;
        customSql = TGz_GXuFrm::listQuery();
    } else {
        return nullptr;
    }
    // Only 计件工序 supplies its own list query; the other two pass an empty one.
    window->ShowFrm_Rs_SingleForm_1(Data().dataset(dataset), caption, QString(), QString(), customSql, dataset);
    return window;
}

void PayrollCodeLists::OpenCodeList(const QString &caption, TfrmMain &main)
{
    std::unique_ptr<TSingleTableFrm_1> window(make(caption, &main));
    if (window)
        window->exec();
    else if (HrFunctionTable::find(caption))
        HrModules::openHrFunction(main, caption);
}
