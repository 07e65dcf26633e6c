/*
 * Builds a checklist dialog of one kind's records, read through a dataset with the kind's query,
 * with a leading 所有 line of ID 0. Previously chosen IDs arrive as text such as "(1,3)" and are
 * checked again. Checking 所有 unchecks every other line, and checking any other line unchecks 所有.
 * On 确定 the checked lines become a parenthesised ID list and a comma-joined name list, which
 * MultiSelect hands back.
 */
#include "tmultiselectfrm.h"

#include "clientdataset.h"
#include "commontexts.h"
#include "uiservice.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Each item keeps its ID and its name apart from the shown text "name(id)".
constexpr int IdRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;
}

std::optional<TMultiSelectFrm::Kind> TMultiSelectFrm::kind(const QString &code)
{
    // Each query must return the ID in column 0 and the name in column 1, since the constructor
    // reads them by position.
    static const Kind kinds[] = {
        {u"GROUP"_s, u"用户组"_s, u" select id,gName as mc from AppUserGroup order by id"_s},
        {u"STOCK"_s, u"仓库"_s, u" select id,mc from ck order by id"_s},
        {u"CUST"_s, u"客户"_s, u" select id,mc from kh order by id"_s},
        {u"GYS"_s, u"供应商"_s, u" select id,mc from gys order by id"_s},
    };
    for (const Kind &k : kinds) {
        if (k.code.compare(code, Qt::CaseInsensitive) == 0)
            return k;
    }
    return std::nullopt;
}

TMultiSelectFrm::TMultiSelectFrm(const Kind &kind, const QString &currentIds, ClientDataset &dataset, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
{
    setObjectName(u"MultiSelectFrm"_s);
    setWindowTitle(u"请选择"_s + kind.name);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lstItems"_s);
    auto *ok = new QPushButton(CommonTexts::okButton(), this);
    ok->setObjectName(u"btnOk"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"退出(&C)"_s, this);
    cancel->setObjectName(u"btnCancel"_s);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(300, 360);

    QSet<QString> current;
    // "( 1, 3 )" becomes " 1, 3 " and then the IDs "1" and "3". An empty string or "()" checks
    // nothing.
    QString inner = currentIds.trimmed();
    if (inner.startsWith(u'('))
        inner.remove(0, 1);
    if (inner.endsWith(u')'))
        inner.chop(1);
    for (const QString &id : inner.split(u',', Qt::SkipEmptyParts))
        current.insert(id.trimmed());

    const auto addLine = [&](const QString &id, const QString &name) {
        auto *item = new QListWidgetItem(name + u'(' + id + u')', m_list);
        item->setData(IdRole, id);
        item->setData(NameRole, name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A line is checked only when its ID text equals a given ID exactly, so "01" does not
        // check ID "1".
        item->setCheckState(current.contains(id) ? Qt::Checked : Qt::Unchecked);
    };
    // 所有 is always item 0, which itemChanged and accept rely on.
    addLine(u"0"_s, u"所有"_s);
    // The dataset is closed before it takes the kind's query, and closed again after reading, so
    // it is left closed.
    dataset.close();
    dataset.setCommandText(kind.sql);
    dataset.open();
    // All rows are fetched first so that recordCount covers the whole result.
    dataset.fetchAll();
    for (int row = 0; row < dataset.recordCount(); ++row)
        addLine(dataset.valueAt(row, 0).toString(), dataset.valueAt(row, 1).toString());
    dataset.close();

    // Connected after filling, so the initial check states do not run itemChanged.
    connect(m_list, &QListWidget::itemChanged, this, &TMultiSelectFrm::itemChanged);
    connect(ok, &QPushButton::clicked, this, &TMultiSelectFrm::accept);
    connect(cancel, &QPushButton::clicked, this, &TMultiSelectFrm::reject);
}

bool TMultiSelectFrm::MultiSelect(const QString &kindCode, const QString &currentIds, ClientDataset &dataset,
                                  QString &ids, QString &names, QWidget *parent)
{
    const auto kind = TMultiSelectFrm::kind(kindCode);
    if (!kind) {
        UiService::current().error(u"未知的选择类别：%1"_s.arg(kindCode));
        return false;
    }
    TMultiSelectFrm dialog(*kind, currentIds, dataset, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ids = dialog.ids();
    names = dialog.names();
    return true;
}

void TMultiSelectFrm::itemChanged(QListWidgetItem *item)
{
    // Unchecking never cascades. m_adjusting keeps the setCheckState calls below from re-entering
    // this handler.
    if (m_adjusting || item->checkState() != Qt::Checked)
        return;
    m_adjusting = true;
    if (m_list->row(item) == 0) {
        for (int i = 1; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(Qt::Unchecked);
    } else {
        m_list->item(0)->setCheckState(Qt::Unchecked);
    }
    m_adjusting = false;
}

void TMultiSelectFrm::accept()
{
    // For user groups 所有 cannot be chosen. Other kinds accept it and return ID 0 as "(0)".
    if (m_kind.code == u"GROUP"_s && m_list->item(0)->checkState() == Qt::Checked) {
        UiService::current().information(u"不能选择【所有(0)】"_s, windowTitle());
        return;
    }
    QStringList ids;
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        if (item->checkState() == Qt::Checked) {
            ids << item->data(IdRole).toString();
            names << item->data(NameRole).toString();
        }
    }
    // With nothing checked the dialog stays open.
    if (ids.isEmpty()) {
        UiService::current().information(windowTitle(), u"信息"_s);
        return;
    }
    // IDs and names follow list order, so 所有 comes first when it is checked.
    m_ids = u'(' + ids.join(u',') + u')';
    m_names = names.join(u',');
    QDialog::accept();
}
