#pragma once
// The list window's search line (Panel1: 请输入编号\名称\助记码查找, RzBtnNo, 查找): what the clerk types narrows the
// module's query when 查找 is pressed.
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class ListSearchPanel {
public:
    // Made on the window; 查找 calls find.
    ListSearchPanel(QWidget *window, std::function<void()> find);

    QWidget *panel() const { return m_panel; }
    QLabel *label() const { return m_label; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *button() const { return m_button; }

private:
    QWidget *m_panel;
    QLabel *m_label;
    QLineEdit *m_edit;
    QPushButton *m_button;
};
