#pragma once
// One salary item in use, as read from Gz_Item: its column, its name, its formula and its colour.
#include <QString>

class TGzItemInfor {
public:
    QString FCode;    // F_Name: the Gz_Month column, F01 … F45
    QString FName;    // F_function
    QString FFormula; // F_Gs
    QString FColor;   // F_Color
};
