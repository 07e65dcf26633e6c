#pragma once
// An employee dialog of our own on the edit framework, with editors of every kind the missing-value rules know:
// text, number, date.
#include "tfrmcomedit.h"

class DbComboBox;
class DbDateEdit;
class DbLineEdit;
class DbNumberEdit;

class YgEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit YgEdit(ClientDataset *dataset, QWidget *parent = nullptr);

    DbLineEdit *RzDBEdit_BH;
    DbLineEdit *RzDBEdit_Name;
    DbNumberEdit *RzDBEdit_JBGZ;
    DbDateEdit *RzDBEdit_RZRQ;
    DbLineEdit *RzDBEdit_CSRQ;
    DbComboBox *MZ;
};
