#pragma once
// The rows every new account database starts with: the administrator, the company row, the root
// department, the function trees and items, the code lists, the salary item slots and the import mapping.
#include "rowwriter.h"

#include <QDate>

class TemplateContent {
public:
    static void write(RowWriter &writer, const QDate &today);

    static QString administratorName();
    static QString administratorGroupName();
};
