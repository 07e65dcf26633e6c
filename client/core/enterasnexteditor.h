#pragma once
// The start-up dialogs move on with Enter as with Tab; on a button Enter still presses it.
#include <QObject>

class QWidget;

class EnterAsNextEditor : public QObject {
    Q_OBJECT
public:
    // Watches every line edit, combo box and item view below the dialog.
    static void install(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterAsNextEditor(QObject *parent);
};
