#pragma once
// "数据导出为SQL文本" (备份数据): the chosen tables of the account set as one script file that 恢复数据 reads back.
// Rows stream from the server into the file, which takes its name only when the whole script is written, so a
// cancel or a failure leaves no file. An empty table is written as its "delete from", so that a restore empties
// it again.
#include "tfrmlumobase.h"

class QListWidget;
class QPushButton;

class TFrmExportSQL : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TFrmExportSQL(QWidget *parent = nullptr);

    // Whether a table of GetTableNames is offered: system, view, report and print tables are not.
    static bool isOffered(const QString &table);
    static QString suggestedName();

    // 导出数据: asks for the file, then writes the checked tables into it; false when nothing was written.
    bool exportData();
    // Writes the checked tables into fileName as it is; false (said) when cancelled or failed.
    bool writeFile(const QString &fileName);

private:
    void setupUi();
    void loadTables();
    void checkAll(bool checked);

    QListWidget *QBTables = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button1 = nullptr;
};
