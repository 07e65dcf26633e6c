#pragma once
// The data-aware grid: a table view over a DatasetTableModel whose current row is the dataset's cursor (a row
// chosen in the grid moves the dataset, the dataset's moves move the grid), with whole-row selection, a title
// click and a double click for the window to act on, and an optional footer of sums under the rows.
// Enter or F2 edits the current cell, Escape gives up the record's edit.
#include "clientdataset.h"
#include "datasettablemodel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>

class DatasetGridFooter;

class DatasetGrid : public QTableView {
    Q_OBJECT
public:
    explicit DatasetGrid(QWidget *parent = nullptr);

    // Shows the dataset through a model of the grid's own.
    void setDataset(ClientDataset *dataset);
    ClientDataset *dataset() const;
    // Shows a model made elsewhere (the grid does not take it); any other model is refused.
    void setDatasetModel(DatasetTableModel *model);
    DatasetTableModel *datasetModel() const { return m_model; }
    void setModel(QAbstractItemModel *model) override;

    // Off by default: a title click only sends titleClicked, and the window decides. On, the click sorts by
    // that field, ascending first, then alternating.
    bool sortsOnTitleClick() const { return m_sortsOnTitleClick; }
    void setSortsOnTitleClick(bool sorts) { m_sortsOnTitleClick = sorts; }
    bool isReadOnly() const { return m_readOnly; }
    // A cell editor is open.
    bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }
    void setReadOnly(bool readOnly);

    // The footer shows ClientDataset::sum of these fields under their columns; none hides it.
    QStringList footerFields() const { return m_footerFields; }
    void setFooterFields(const QStringList &fields);
    // Shown in the first column's footer cell (unless that column has a sum).
    QString footerCaption() const { return m_footerCaption; }
    void setFooterCaption(const QString &caption);
    // The format of every sum in the footer ("#,0.00"); empty: each field's display format.
    QString footerFormat() const { return m_footerFormat; }
    void setFooterFormat(const QString &format)
    {
        m_footerFormat = format;
        refreshFooter();
    }
    DatasetGridFooter *footer() const { return m_footer; }
    // What the footer shows under a column; empty for a column without a sum or caption.
    QString footerText(int column) const;

    // A strip right under the column titles (a row of filter boxes); the grid places it, its width the titles'
    // and its height its size hint. The grid takes it; null removes it.
    void setTitleBand(QWidget *band);
    QWidget *titleBand() const { return m_titleBand; }

Q_SIGNALS:
    void titleClicked(const QString &fieldName);
    void rowDoubleClicked(int row);

protected:
    void changeEvent(QEvent *event) override;
    // The record goes into edit as its cell editor opens.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void fitRowsToFont();
    void attach(DatasetTableModel *model, bool own);
    void followDataset(int row);
    void onViewCurrentChanged(const QModelIndex &current);
    void onTitleClicked(int section);
    void showSortIndicator();
    void commitOpenEditor();
    void placeFooter();
    void refreshFooter();

    QPointer<DatasetTableModel> m_model;
    DatasetTableModel *m_ownModel = nullptr;
    QPointer<ClientDataset> m_watched;
    DatasetGridFooter *m_footer;
    QPointer<QWidget> m_titleBand;
    QStringList m_footerFields;
    QString m_footerCaption;
    QString m_footerFormat;
    bool m_sortsOnTitleClick = false;
    bool m_readOnly = false;
    bool m_following = false;
    bool m_settingIndicator = false;
};
