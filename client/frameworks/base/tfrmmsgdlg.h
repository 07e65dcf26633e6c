#pragma once
// The waiting notice a module raises and lowers by hand around a long query: the UI service's waiting notice,
// at most one at a time. Closing it any way frees it.
#include "waitnoticewindow.h"

class TFrmMsgdlg : public WaitNoticeWindow {
    Q_OBJECT
public:
    static void ShowNotice(const QString &text);
    static void HideNotice();
    // The notice shown now; nullptr when there is none.
    static TFrmMsgdlg *current();

private:
    TFrmMsgdlg();
};
