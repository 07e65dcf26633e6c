#pragma once
// The transfer dialog: a transfer record names the employee's new department, and storing the record moves the
// employee there (YG.BMID; duty and file number stay). Record and move go to the server in one batch, so
// either both are stored or neither. The department chosen belongs to the record on screen: moving to another
// record, starting a new one or cancelling forgets it.
#include "tfrmygrecordedit.h"

#include <QVariant>

class TfrmYgDdEdit : public TfrmYgRecordEdit {
    Q_OBJECT
public:
    static Layout transferLayout();
    // What the clerk reads when the employee is gone by the time the transfer is stored.
    static QString employeeGoneText();

    explicit TfrmYgDdEdit(ClientDataset *dataset, QWidget *parent = nullptr);

    // The department chosen for the record on screen, null when none.
    const QVariant &chosenDepartment() const { return m_department; }
    // The department into the record as the department picker's choice would go.
    void takeDepartment(const QVariant &id, const QString &name);

protected:
    void buttonClicked(const Editor &editor) override;
    QList<SaveStep> stepsWithSave() override;
    void MyAfterApplyUpdates() override;
    void dsAfterInsert(ClientDataset &dataset) override;
    void dsAfterScroll(ClientDataset &dataset) override;
    void reject() override;

private:
    QVariant m_department;
};
