/*
 * A guarded pointer holds the single notice and turns null once it closes and is deleted, so
 * ShowNotice then makes a new one and otherwise reuses it.
 */
#include "tfrmmsgdlg.h"

#include <QPointer>

namespace {
QPointer<TFrmMsgdlg> &shown()
{
    static QPointer<TFrmMsgdlg> notice;
    return notice;
}
}

TFrmMsgdlg::TFrmMsgdlg()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFrmMsgdlg::ShowNotice(const QString &text)
{
    if (!shown())
        shown() = new TFrmMsgdlg;
    shown()->setText(text);
    shown()->showNow();
}

void TFrmMsgdlg::HideNotice()
{
    if (TFrmMsgdlg *notice = shown())
        delete notice;
}

TFrmMsgdlg *TFrmMsgdlg::current()
{
    return shown();
}
