#pragma once
// 员工选择 ("选择员工" once shown): employees chosen by department (tree) or by number and name (查询), moved
// between the candidates (" 待选择项 n ") and the chosen (" 已选择项 n ") with → ← >> << and double clicks.
// 选择所有人员 chooses everyone; 消除选择列表 empties the choice. Typing in the candidates jumps to the first ID
// beginning with what was typed. In single-choice mode 确定 refuses more than one.
#include "tfrmlumobase.h"

#include <QList>
#include <QString>

class ClientDataset;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmEmpSel : public TFrmLumoBase {
    Q_OBJECT
public:
    struct Entry {
        QString id;
        QString code;
        QString name;
        QString departmentId;
        QString departmentName;
        bool operator==(const Entry &) const = default;
    };

    explicit TFrmEmpSel(QWidget *parent = nullptr);

    void setSingleChoice(bool single) { m_single = single; }
    // The chosen employees, in the order of the list.
    QList<Entry> selected() const;
    QList<Entry> candidates() const;

    static QString departmentSql(const QString &departmentId);
    static QString searchSql(const QString &code, const QString &name);

    // Candidates of a department / of a search; entries already chosen are left out.
    void showDepartment(const QString &departmentId);
    void search();
    void moveChosen();
    void moveAll();
    void moveBack();
    void moveAllBack();
    void chooseEveryone();
    void clearChoice();

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void loadTree();
    QList<Entry> read(const QString &sql) const;
    void fillCandidates(const QList<Entry> &entries);
    static QList<Entry> entriesOf(const QTreeWidget *list, bool selectedOnly);
    static void addTo(QTreeWidget *list, const Entry &entry);
    void updateTitles();

    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QTreeWidget *m_candidates = nullptr;
    QTreeWidget *m_chosen = nullptr;
    QGroupBox *m_candidateBox = nullptr;
    QGroupBox *m_chosenBox = nullptr;
    QPushButton *m_clear = nullptr;
    bool m_single = false;
    bool m_shown = false;
};
