#pragma once
// The column layout editor of a bill window (格式): the rows of TableColumns for the window's object name in the
// grid GridPX (序号, 表格列名称, 宽度, 显示, 打印), made from the bill's grid when the window has none yet.
// 确定 checks the positions and stores the rows in one batch; 恢复(&A) drops the window's layout.
#include "tfrmlumobase.h"

#include <memory>

class ClientDataset;
class DatasetGrid;
class RemoteConnection;

class TfrmTableColumnsEdit : public TFrmLumoBase {
    Q_OBJECT
public:
    TfrmTableColumnsEdit(RemoteConnection &connection, const QString &objectName, DatasetGrid &billGrid,
                         QWidget *parent = nullptr);
    ~TfrmTableColumnsEdit() override;

    ClientDataset &rows() const { return *m_rows; }
    // 确定: true when stored.
    bool store();
    // 恢复(&A)
    void restore();

    // Opens the editor for the window, modal.
    static void EditColumnLayout(const QString &objectName, DatasetGrid &grid, QWidget *parent);

private:
    void fillFromGrid(DatasetGrid &grid);

    RemoteConnection &m_connection;
    QString m_objectName;
    std::unique_ptr<ClientDataset> m_rows;
    DatasetGrid *m_grid = nullptr;
};
