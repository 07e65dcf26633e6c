#pragma once
// 从EXCEL文件导入数据库: the clerk picks a workbook, matches the importable columns of ExportCompTable to the
// headings of its first row and ticks the sheets to read; EmployeeImport checks and writes them.
#include "employeeimport.h"
#include "tfrmlumobase.h"

#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QTableWidget;
class XlsxReader;

class TFrmTranExcel : public TFrmLumoBase {
    Q_OBJECT
public:
    static inline const QString TemplateFileName = QStringLiteral("数据导入模板.xlsx");
    // Columns of a workbook's first row offered as headings.
    static constexpr int HeadingColumns = 60;

    // module and table name the mapping rows of ExportCompTable; numbered: the import gives the keys itself.
    TFrmTranExcel(const QString &module, const QString &table, bool numbered, QWidget *parent = nullptr);
    ~TFrmTranExcel() override;

    // 1.选择源Excel文件 and 2.导入数据到数据库.
    void chooseFile();
    void importData();
    // Opens the workbook without a dialog; false (the clerk was told) when it is no .xlsx workbook.
    bool openWorkbook(const QString &fileName);

    QList<EmployeeImport::Mapping> mapping() const;
    const QStringList &headings() const { return m_headings; }
    QStringList tickedSheets() const;
    // Writes the template workbook (row 1 = the captions) into the program folder when it is missing.
    void ensureTemplate() const;

private:
    void setupUi();
    void loadMapping();
    void editHeading(int row, int column);
    void commitHeading();
    void tickAll(bool ticked);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_module;
    QString m_table;
    bool m_numbered;
    std::unique_ptr<XlsxReader> m_reader;
    QStringList m_headings;
    QStringList m_codes;
    int m_editRow = -1;
    QTableWidget *m_grid = nullptr;
    QComboBox *m_headingBox = nullptr;
    QListWidget *m_sheets = nullptr;
    QCheckBox *m_all = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_line = nullptr;
};
