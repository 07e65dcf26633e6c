#pragma once
// "收支类别": one income or expense category: code, name, note and its kind (收入类/支出类 on SRL). The code and
// name are required and the code must differ from every other category's, since bills find categories by code.
#include "tfrmcomedit.h"

class DbLineEdit;
class QGroupBox;
class QRadioButton;

class TfrmSrzclbEdit : public TfrmComEdit {
    Q_OBJECT
public:
    // incomeByDefault: the kind a new category takes.
    TfrmSrzclbEdit(ClientDataset *dataset, bool incomeByDefault, QWidget *parent = nullptr);

protected:
    void FormShow() override;
    void dsOnNewRecord(ClientDataset &dataset) override;
    void dsAfterScroll(ClientDataset &dataset) override;
    void sDataChange(ClientDataset &dataset, Field *field) override;
    void SetDuplicateValue() override;

private:
    void setupUi(ClientDataset *dataset);
    // The radio buttons follow the record's SRL.
    void showKind();
    void writeKind(bool income);

    bool m_incomeByDefault;
    DbLineEdit *m_name = nullptr;
    DbLineEdit *m_note = nullptr;
    QGroupBox *m_kind = nullptr;
    QRadioButton *m_income = nullptr;
    QRadioButton *m_expense = nullptr;
    bool m_showing = false;
};
