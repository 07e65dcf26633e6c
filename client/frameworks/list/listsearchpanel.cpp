/*
 * Lays out the search line as a label, an edit at least 200 pixels wide and a button, with the
 * stretch pushing them left. Pressing the button calls the window's find callback, which reads the
 * edit itself.
 */
#include "listsearchpanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

ListSearchPanel::ListSearchPanel(QWidget *window, std::function<void()> find)
    : m_panel(new QWidget(window))
{
    m_panel->setObjectName(u"Panel1"_s);
    m_label = new QLabel(u"请输入编号\\名称\\助记码查找："_s, m_panel);
    m_label->setObjectName(u"lbl_Search"_s);
    m_edit = new QLineEdit(m_panel);
    m_edit->setObjectName(u"RzBtnNo"_s);
    m_edit->setMinimumWidth(200);
    m_button = new QPushButton(u"查找(&Q)"_s, m_panel);
    m_button->setObjectName(u"btnFind"_s);
    // Auto-default is off so that a focused button does not become the dialog's default button and
    // take Return.
    m_button->setAutoDefault(false);
    auto *layout = new QHBoxLayout(m_panel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    layout->addStretch(1);
    QObject::connect(m_button, &QPushButton::clicked, m_panel, std::move(find));
}
