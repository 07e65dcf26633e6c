#pragma once
// The employee dialog's record pages 培训, 奖惩, 调动 and 考评: the employee's records of each kind, read-only,
// read through a dataset of the dialog's own when a page is chosen. Records belong to the employee by his ID: his
// number is not unique and may change. The records are kept in the modules of their own; a double click says so.
#include <QList>
#include <QObject>
#include <QString>

class CaptionedTableModel;
class ClientDataset;
class DatasetGrid;
class QTabWidget;

class EmployeeRecordPages : public QObject {
    Q_OBJECT
public:
    // The four pages go on pages after its first; employees is the dataset the dialog edits.
    EmployeeRecordPages(QTabWidget *pages, ClientDataset &employees);
    ~EmployeeRecordPages() override;

    ClientDataset &records() const { return *m_records; }
    // Reads the chosen page's records again for the current employee; nothing for 基本信息.
    void refresh();
    void close();

private:
    struct Page {
        QString table;
        DatasetGrid *grid;
        CaptionedTableModel *model;
        QStringList fields;
    };

    void show(int index);

    QTabWidget *m_pages;
    ClientDataset &m_employees;
    ClientDataset *m_records;
    QList<Page> m_list;
    int m_shown = -1;
};
