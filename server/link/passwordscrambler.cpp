#include "passwordscrambler.h"

#include <QRandomGenerator>

namespace {
// Any fixed key serves, as long as both directions use it; files written with another key cannot be read.
constexpr char16_t Key[3] = {u'L', u'm', u'S'};

int hexByte(const QString &text, qsizetype at)
{
    bool ok = false;
    const int v = text.mid(at, 2).toInt(&ok, 16);
    return ok ? v : 0;
}

QString hex(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}
}

QString PasswordScrambler::scramble(const QString &text)
{
    return scramble(text, int(QRandomGenerator::global()->bounded(256)));
}

QString PasswordScrambler::scramble(const QString &text, int start)
{
    int s = start & 0xFF;
    QString out = hex(s);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // a code above 255 has no two-digit form (LinkSettings refuses such passwords before they get here)
        const int c = text.at(i).unicode() & 0xFF;
        s = ((s + c) % 255) ^ Key[i % 3];
        out += hex(s);
    }
    return out;
}

QString PasswordScrambler::unscramble(const QString &text)
{
    if (text.size() < 2)
        return QString();
    int s = hexByte(text, 0);
    QString out;
    for (qsizetype at = 2, i = 0; at < text.size(); at += 2, ++i) {
        const int b = hexByte(text, at);
        int c = b ^ Key[i % 3];
        if (c < s)
            c = c - s + 255;
        else
            c = c - s;
        out += QChar(char16_t(c));
        s = b;
    }
    return out;
}
