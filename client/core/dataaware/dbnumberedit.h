#pragma once
// A DbLineEdit for numbers: only digits, '-' and '.' can be typed; it shows the field's display format
// ("1,234.50") and edits in its edit format, without grouping.
#include "dblineedit.h"

class DbNumberEdit : public DbLineEdit {
    Q_OBJECT
public:
    explicit DbNumberEdit(QWidget *parent = nullptr);
    DbNumberEdit(ClientDataset *dataset, const QString &fieldName, QWidget *parent = nullptr);
};
