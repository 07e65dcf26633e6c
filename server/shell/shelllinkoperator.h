#pragma once
// The operator at the server's desktop: the link question, the link dialog and the notice, shown on the
// program's window thread whatever thread a module instance asks from, one operator conversation at a time.
#include "linkoperator.h"

#include <QMutex>
#include <QObject>

class MessageBoxes;

class ShellLinkOperator : public QObject, public LinkOperator {
    Q_OBJECT
public:
    static const QString QuestionTitle; // "询问"
    static const QString NoticeTitle;   // "信息"

    // Lives on the window thread (the thread that creates it).
    explicit ShellLinkOperator(MessageBoxes *boxes, QObject *parent = nullptr);

    bool askConfigure() override;
    QString configure(const QString &iniPath, const QString &defaultDatabase) override;
    void inform(const QString &text) override;

private:
    template<typename F>
    void onWindowThread(F f);

    MessageBoxes *m_boxes;
    QMutex m_one;
};
