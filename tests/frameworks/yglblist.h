#pragma once
// A small module of our own on the list framework: the employee categories, a base-data ("资料") list.
#include "tfrmcomjbzl.h"

class YglbList : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit YglbList(QWidget *parent = nullptr);
    void OpenDataSet() override;
    void LoadEditForm(const QString &mode) override;
};
