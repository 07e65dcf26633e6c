#pragma once
// "万能查找": moves a dataset (and the grid over it) to the next record whose column matches a text, as shown.
#include "gridcolumn.h"

#include <QDialog>

class ClientDataset;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class TfrmFindPublic : public QDialog {
    Q_OBJECT
public:
    static const QString NotFoundText;

    TfrmFindPublic(ClientDataset &dataset, const GridColumns &columns, const QString &lastText, int lastColumn,
                   QWidget *parent = nullptr);

    // The find dialog over a grid's columns; the last text and column go in and come back for the next search.
    static bool FindInGrid(const GridColumns &columns, ClientDataset &dataset, QString &lastText, int &lastColumn,
                           QWidget *parent = nullptr);

    QString searchText() const;
    int column() const;
    // Searches from a row (0-based, fetching records as needed); moves there and answers true when found.
    // Otherwise the record stays and the clerk is told.
    bool searchFrom(int row);

private:
    void find();
    void findNext();

    ClientDataset &m_dataset;
    GridColumns m_columns;
    QComboBox *m_field = nullptr;
    QLineEdit *m_text = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_down = nullptr;
    QCheckBox *m_whole = nullptr;
    QCheckBox *m_case = nullptr;
};
