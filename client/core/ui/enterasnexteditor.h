#pragma once
// Module windows and the start-up dialogs move on with Enter as with Tab. Buttons still take Enter as a press and
// multi-line editors as a new line.
#include <QObject>

class QWidget;

class EnterAsNextEditor : public QObject {
    Q_OBJECT
public:
    // Watches every line edit, combo box, spin box, check box, radio button and item view below the window.
    static void install(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterAsNextEditor(QObject *parent);
};
