#pragma once
// "多选": the clerk checks several records of a kind (user groups in this edition); the answer is their IDs as
// "(1,3)" and their names as "组一,组三".
#include <QDialog>

class ClientDataset;
class QListWidget;
class QListWidgetItem;

class TMultiSelectFrm : public QDialog {
    Q_OBJECT
public:
    struct Kind {
        QString code; // GROUP, STOCK, CUST, GYS
        QString name; // 用户组 …
        QString sql;
    };
    // Nothing for a kind this edition does not know (compared without regard to case).
    static std::optional<Kind> kind(const QString &code);

    // Reads the kind's records through the dataset (closed and reopened with the kind's query).
    TMultiSelectFrm(const Kind &kind, const QString &currentIds, ClientDataset &dataset, QWidget *parent = nullptr);

    // The dialog for a kind; true with the chosen IDs and names when it closed with 确定.
    static bool MultiSelect(const QString &kind, const QString &currentIds, ClientDataset &dataset, QString &ids,
                            QString &names, QWidget *parent = nullptr);

    const QString &ids() const { return m_ids; }
    const QString &names() const { return m_names; }

public Q_SLOTS:
    void accept() override;

private:
    void itemChanged(QListWidgetItem *item);

    Kind m_kind;
    QListWidget *m_list = nullptr;
    QString m_ids;
    QString m_names;
    bool m_adjusting = false;
};
