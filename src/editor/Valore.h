#pragma once

#include <QString>

// The estimated value is kept as text in one form: euro with a comma and exactly two
// decimals ("12,50"). These helpers hold the rules of that form, without widgets.
namespace valore {

// The first n characters of text (all of it when shorter).
QString leftPart(const QString& text, int n);
// The last n characters of text (all of it when shorter).
QString rightPart(const QString& text, int n);

// x rounded to d decimals, half away from zero for positive values: x * 10^d + 0.5 is
// computed with at least a 64-bit mantissa and cut toward zero. The wider mantissa
// keeps the exact binary value of x, so 2,675 (stored just below) gives 2,67 and
// 12,345 (stored just above) gives 12,35.
double roundToDecimals(double x, int d);

// Reads a number written as digits with at most one ',' as decimal separator. False for
// anything else (an empty text, a lone comma, two commas, letters, a sign, an exponent).
bool parse(const QString& text, double& out);

// The shortest decimal text of x with at most 15 significant digits, ',' as separator.
QString format(double x);

// The text the field shows after the user leaves it: always digits, a comma and two
// decimals; "0,00" for an empty or unreadable entry.
QString normalize(const QString& typed);

// Whether a key typed into the value field reaches it: digits, ',' and the editing
// keys (Backspace, Delete, Left, Right); Tab and Return are handled before this.
bool keyAccepted(int key, const QString& text);

} // namespace valore
