#include "liststatustabs.h"

#include "tglobal.h"

#include <QTabBar>

using namespace Qt::StringLiterals;

ListStatusTabs::ListStatusTabs(QWidget *window, std::function<void(const QString &)> changed)
    : m_tabs(new QTabBar(window))
    , m_changed(std::move(changed))
{
    m_tabs->setObjectName(u"TabStatus"_s);
    m_tabs->setShape(QTabBar::TriangularSouth);
    m_tabs->setExpanding(false);
    for (const QString &status : {u"全部"_s, u"草稿"_s, u"审核"_s})
        m_tabs->addTab(status);
    QObject::connect(m_tabs, &QTabBar::currentChanged, window, [this](int index) { m_changed(filterOf(index)); });
}

QString ListStatusTabs::filterOf(int index)
{
    const int levels = TGlobal::instance() ? Global().FRights.FAuditLevels : 0;
    // a bill audited past the levels the company has now (levels lowered later) counts as audited, as the bill
    // window shows it, not as a draft
    if (index == 1)
        return u" and uFlag <"_s + QString::number(levels);
    if (index == 2)
        return u" and uFlag>="_s + QString::number(levels);
    return QString();
}
