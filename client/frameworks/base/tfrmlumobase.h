#pragma once
// The form every module window derives from: 宋体 9 pt (or the closest installed CJK font) on the button face,
// centred on the main window when it is not a child window, and Enter moving on like Tab.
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

private:
    bool m_prepared = false;
};
