#pragma once
// An employee list of our own on the list framework: "员工" in its caption brings the department tree, and a
// computed amount column ("JE" in its name) is summed in the footer.
#include "tfrmcomjbzl.h"

class YgList : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit YgList(QWidget *parent = nullptr);
    void OpenDataSet() override;
    void LoadEditForm(const QString &mode) override;
};
