#pragma once
// A small module of our own on the edit framework: one employee category (YGLB: ID, MC).
#include "tfrmcomedit.h"

class DbLineEdit;

class YglbEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit YglbEdit(ClientDataset *dataset, QWidget *parent = nullptr);
    void SetDuplicateValue() override;

    DbLineEdit *RzDBEdit_Name;
};
