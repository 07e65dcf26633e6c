#pragma once
// A long operation's progress as its caller drives it: range, steps, a line of text, and the clerk's cancel
// request. It never stops anything by itself; the caller asks stopRequested() between steps.
#include <QString>

class Progress {
public:
    virtual ~Progress();

    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual int value() const = 0;
    virtual void setText(const QString &text) = 0;
    // Lets pending input run first, so that the cancel button can be pressed between two steps.
    virtual bool cancelPressed() = 0;
    virtual void clearCancel() = 0;

    void step() { setValue(value() + 1); }
    // After a cancel press, asks the question through the UI service (Yes/No): Yes stops, No clears the press
    // and goes on. An empty question stops at once.
    bool stopRequested(const QString &question = QStringLiteral("确实中断操作吗？"),
                       const QString &title = QStringLiteral("询问"));
};
