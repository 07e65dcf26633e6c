/*
 * Gives every module window the base font on the button-face background. On its first show it
 * installs Enter-as-next. A window outside the MDI area that has not been moved is then centred on
 * the visible main window, or on its screen's available area when there is none.
 */
#include "tfrmlumobase.h"

#include "enterasnexteditor.h"
#include "tfrmmain.h"
#include "tshowmdiwindowobj.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>

TFrmLumoBase::TFrmLumoBase(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setFont(baseFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

QFont TFrmLumoBase::baseFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(9);
    return font;
}

bool TFrmLumoBase::isChildWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget()) != nullptr;
}

void TFrmLumoBase::showEvent(QShowEvent *event)
{
    // Only the first show does this; a window shown again after hiding stays where it was left.
    if (!m_prepared) {
        m_prepared = true;
        // controls made by a derived form's constructor are all there by now
        EnterAsNextEditor::install(this);
        if (!isChildWindow() && !testAttribute(Qt::WA_Moved)) {
            QWidget *main = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
                    main = w;
                    break;
                }
            }
            const QRect area = main ? main->frameGeometry() : screen()->availableGeometry();
            // E.g. a 400×300 form over a main frame centred at (800,450) moves to (600,300).
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::showEvent(event);
}

void TFrmLumoBase::applyModulePlacement()
{
    if (TfrmMain *main = TfrmMain::containing(this))
        main->windows().applyPlacement(this);
}
