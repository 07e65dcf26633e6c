#pragma once
// The lines of a bill kept in a file of the clerk's computer, so that lines the server refused are not lost: a
// JSON document of our own ({"format": "LumoBillLines", "version": 1, "fields": [...], "rows": [[...]]}).
#include <QString>

class ClientDataset;

class BillLocalCopy {
public:
    // Every line's data fields. Throws std::runtime_error with the reason when the file cannot be written.
    static void write(ClientDataset &lines, const QString &fileName);
    // Replaces the lines by the file's (fields the lines lack are left out, key fields of the bill are kept for
    // the save to fill). Throws std::runtime_error, the lines untouched, when the file is missing or damaged.
    static void read(ClientDataset &lines, const QString &fileName);

    // As write, a failure shown to the clerk.
    static void writeTold(ClientDataset &lines, const QString &fileName);
    // As read, a failure shown as "加载cds文件出错！"; true when read.
    static bool readTold(ClientDataset &lines, const QString &fileName);
    // The file to import, asked in "导入数据" proposing that one; empty when cancelled.
    static QString choose(const QString &proposed);
};
