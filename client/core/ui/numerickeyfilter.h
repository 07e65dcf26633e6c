#pragma once
// Keeps an editor to number keys: digits, '-', '.' and backspace pass; any other typed character is swallowed
// with a beep. Keys that type nothing (arrows, Enter, Tab) and shortcuts with Ctrl or Alt still pass, so that
// navigation, default buttons and copy/paste keep working.
#include <QObject>

class QKeyEvent;
class QWidget;

class NumericKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit NumericKeyFilter(QObject *parent = nullptr);
    // Installs a filter owned by the editor.
    static NumericKeyFilter *install(QWidget *editor);
    static bool passes(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
