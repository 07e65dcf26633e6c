#pragma once
// "万能过滤": the clerk builds a list of conditions on a grid's columns; on OK the list is kept for the dataset for
// the rest of the run and filters it on the client.
#include "filtercondition.h"
#include "gridcolumn.h"

#include <QDialog>

class ClientDataset;
class QComboBox;
class QListWidget;
class QPushButton;

class TKingFilter : public QDialog {
    Q_OBJECT
public:
    // Value lists stop scanning the dataset after this long.
    static constexpr int ValueScanMs = 500;

    TKingFilter(ClientDataset &dataset, const GridColumns &columns, QWidget *parent = nullptr);

    // Shows the dialog for the dataset; true when it closed with OK. Without a dataset says "未设置数据集!".
    static bool FilterGrid(const GridColumns &columns, ClientDataset *dataset, QWidget *parent = nullptr);

    QList<FilterCondition> conditions() const { return m_conditions; }
    // The condition the editors hold; nothing when no field is chosen.
    std::optional<FilterCondition> editedCondition() const;

public Q_SLOTS:
    void accept() override;

private:
    void fieldChosen(int column);
    void fillValues(const QString &field);
    bool addEdited();
    void deleteSelected();
    void replaceSelected();
    void clearAll();
    void loadCondition(int row);
    void refreshList();
    QString captionOf(const QString &field) const;
    QString conditionText(const FilterCondition &condition, bool first) const;

    ClientDataset &m_dataset;
    GridColumns m_columns;
    QList<FilterCondition> m_conditions;

    QListWidget *m_list = nullptr;
    QComboBox *m_field = nullptr;
    QComboBox *m_link = nullptr;
    QComboBox *m_operator = nullptr;
    QComboBox *m_value = nullptr;
};
