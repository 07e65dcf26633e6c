#pragma once
// 计件工序: the piece-rate processes, each of a work type chosen from 计件工种. Only processes whose type exists are
// listed, so a process cannot be stored without one.
#include "tsingletablefrm_1.h"

class DbLineEdit;
class DbLookupComboBox;

class TGz_GXuFrm : public TSingleTableFrm_1 {
    Q_OBJECT
public:
    explicit TGz_GXuFrm(QWidget *parent = nullptr);

    static QString listQuery();

protected:
    bool prepareShow() override;
    QWidget *firstEditor() const override;
    void checkBeforePost(ClientDataset &dataset) override;
    // the new row's work-type name comes with the joined query
    void afterSave() override;

private:
    DbLineEdit *m_name = nullptr;
    DbLookupComboBox *m_type = nullptr;
};
