#pragma once
// What an open or save dialog is asked to show. The filter keeps the notation the suite's forms are described
// in: description and pattern pairs separated by '|', "文本文件(*.txt)|*.txt|所有文件|*.*"; patterns of one
// entry are separated by ';'. Entries are numbered from 1, as those descriptions number them.
#include <QString>
#include <QStringList>

struct FileRequest {
    QString caption;
    QString directory;
    QString fileName; // proposed
    QString filter;
    int filterIndex = 1;

    // The entries as Qt's dialogs take them. Patterns match in either letter case, as on the clerks' old
    // systems: "*.XLS" also lists "a.xls".
    QStringList nameFilters() const;
};
