#pragma once
// The record dialog of a piece-rate or an hourly wage entry: whose work it is (the employee picker), the day, the
// process or hourly work type, price, quantity or time, overtime pay and what the record is worth (JE). Choosing
// the process or work type copies its current price (hourly: and its unit into S1), so that a later change of
// price leaves stored records as they were.
#include "tfrmygrecordedit.h"

class TfrmGzWorkEdit : public TfrmYgRecordEdit {
    Q_OBJECT
public:
    enum class Work { PieceRate, Hourly };

    TfrmGzWorkEdit(Work work, ClientDataset *dataset, QWidget *parent = nullptr);

    static Layout layoutOf(Work work);
    // TfrmGZ_JJGZEdit and TfrmGZ_JSGZEdit, for the HR record window's functions 计件工资 and 计时工资.
    static void registerDialogs();

protected:
    void sDataChange(ClientDataset &dataset, Field *field) override;

private:
    Work m_work;
};
