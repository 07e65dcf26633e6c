#pragma once
// Number display and edit formats in the notation the suite's field descriptions use ("#,0.00", "0.##",
// "￥,0.00"): '0' a required digit, '#' an optional one, ',' thousands grouping, '.' the decimal point, any other
// character (or text in quotes) shown as it stands before or after the number.
#include <QString>

#include <optional>

class NumberFormat {
public:
    // Rounded half away from zero to the pattern's decimals; an empty pattern gives the shortest text.
    static QString format(double value, const QString &pattern);
    // Accepts what format() shows and what a clerk types: grouping commas, the currency sign, the pattern's own
    // text around the number, a leading minus. Nothing when the text is no number.
    static std::optional<double> parse(const QString &text, const QString &pattern = QString());
    // A field edits without grouping: "#,0.00" edits as "#0.00".
    static QString editFormat(const QString &displayFormat);

    // Empty text, or a number equal to 0 (commas ignored). Text that is no number is not zero.
    static bool isZeroText(const QString &text);
    // Commas ignored, empty text gives 0; throws std::invalid_argument naming the text when it is no number.
    static double textToFloat(const QString &text);
};
