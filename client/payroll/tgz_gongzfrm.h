#pragma once
// 计时工种: the hourly work types with their unit and price.
#include "tsingletablefrm_1.h"

class DbLineEdit;

class TGz_GongZFrm : public TSingleTableFrm_1 {
    Q_OBJECT
public:
    explicit TGz_GongZFrm(QWidget *parent = nullptr);

protected:
    QWidget *firstEditor() const override;

private:
    DbLineEdit *m_name = nullptr;
};
