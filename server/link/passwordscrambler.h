#pragma once
// The scrambling of the stored link password: a random start value, then every character added to the previous
// output byte and mixed with a fixed three-character key. Scrambling the same text twice gives different outputs;
// unscrambling gives back every character with a code from 0 to 254 (255 comes back as 0).
#include <QString>

class PasswordScrambler {
public:
    static QString scramble(const QString &text);
    // The start value chosen instead of a random one, for tests.
    static QString scramble(const QString &text, int start);
    // Invalid hexadecimal digits read as 0.
    static QString unscramble(const QString &text);
};
