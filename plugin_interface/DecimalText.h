// Floating-point numbers as settings files hold them: fixed-point text
// ("%f") and decimal parsing, the same in every locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most characters FormatFixedText writes.  A value whose fixed-point
// text would be longer (a huge value with many decimals) is written as
// "0.000000".
constexpr size_t kFixedTextCapacity = 512;

// Reads a decimal number with optional exponent ("12.5", "-3", "1e-7"),
// optionally preceded by '+' and surrounded by white space.  False, with
// value unchanged, for anything else: empty text, trailing characters,
// "inf", "nan", hexadecimal, or a value outside the range of double.
bool ParseDecimalText(std::string_view text, double& value);

// "%f" with the given number of decimals; a value that is not finite is
// written as 0.
std::string FormatFixedText(double value, int decimals = 6);

// How a floating-point setting is written: "%f" when its six decimals read
// back to the same value, else the shortest fixed-point text that does, so
// a stored value comes back exactly.  A float reads back through double and
// a conversion to float.  Values that are not finite are written as 0.
std::string FormatStoredText(double value);
std::string FormatStoredText(float value);
