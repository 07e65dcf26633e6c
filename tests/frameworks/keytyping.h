#pragma once
// Typing as the clerk types, one key at a time; QTest's own key clicks know ASCII only.
#include <QString>
#include <QTest>
#include <QWidget>

class KeyTyping {
public:
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(widget, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
};
