#pragma once
// The form every module window derives from: 宋体 9 pt (or the closest installed CJK font) on the button face,
// centred on the main window when it is not a child window (unless placed before it shows), and Enter moving on
// like Tab.
#include <QDialog>

class TFrmLumoBase : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLumoBase(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // The form lives in the main window's MDI area.
    bool isChildWindow() const;
    static QFont baseFont();

protected:
    void showEvent(QShowEvent *event) override;
    // Where the main window's manager puts module windows: a child window or a dialog owned by something in the
    // main window. Left alone without a main window.
    void applyModulePlacement();

private:
    bool m_prepared = false;
};
