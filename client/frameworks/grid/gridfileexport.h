#pragma once
// 导出为Excel of the list and tree windows: the grid's shown columns as a workbook, comma-separated values, an
// HTML table, rich text or plain text, the format chosen by the save dialog's filter and the window's caption
// proposed as the file name. Any failure to write says one text, whatever the format.
#include <QString>

class ClientDataset;
class DatasetGrid;

class GridFileExport {
public:
    static QString writeFailedText() { return QStringLiteral("生成文件时发生错误，请确保文件路径正确且没被锁定!"); }

    // Nothing but "没有数据,不能导出！" for an empty or closed list; the chosen name gets the format's extension
    // unless it ends with it already.
    static void exportGrid(DatasetGrid &grid, const ClientDataset *rows, const QString &caption);
};
