#pragma once
// A list of bills with a footer of sums under the list (every amount column); the lines follow the bill that
// 查找 finds, as they follow every move of the list.
#include "tfrmcomdczb.h"

class TfrmComDclbzb : public TfrmComDczb {
    Q_OBJECT
public:
    explicit TfrmComDclbzb(QWidget *parent = nullptr);

protected:
    void OpenDataSet() override;
    void aSearchExecute() override;
};
