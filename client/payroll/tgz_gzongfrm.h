#pragma once
// 计件工种: the piece-rate work types. A type that still has processes is not deleted.
#include "tsingletablefrm_1.h"

class DbLineEdit;

class TGz_GZongFrm : public TSingleTableFrm_1 {
    Q_OBJECT
public:
    explicit TGz_GZongFrm(QWidget *parent = nullptr);

protected:
    bool canDelete() override;
    QWidget *firstEditor() const override;

private:
    DbLineEdit *m_name = nullptr;
};
