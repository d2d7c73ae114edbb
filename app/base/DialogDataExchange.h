// Reading numbers from a dialog's edits, with the messages the user sees
// when a field does not hold an acceptable number.
//
// Each reader either fills value and returns true, or shows one message,
// gives the edit the focus with its text selected (so the user can type the
// correction at once) and returns false, leaving value unchanged.  Numbers
// are read and written with '.' as the decimal point whatever the locale.
#pragma once

#include <QString>
#include <cstdint>

class QLineEdit;

namespace dialogdata {

// "数値を入力してください。" for an empty, malformed or non-finite text.
bool ReadFloat(QLineEdit* edit, float& value);

// The same reading without a message, for updates that follow each
// keystroke (a half-typed "-" is no error yet): false, value unchanged, for
// what ReadFloat refuses.
bool ParseFloat(const QLineEdit* edit, float& value);

// As ReadFloat; a number outside [min, max] (compared in single precision)
// shows "<min> から <max> までの数値を入力してください。".
bool ReadFloatInRange(QLineEdit* edit, float min, float max, float& value);

// Double-precision and unsigned 32-bit readers with the message of
// ReadFloat; ReadUnsigned takes whole numbers 0 to 4294967295 only.
bool ReadDouble(QLineEdit* edit, double& value);
bool ReadUnsigned(QLineEdit* edit, uint32_t& value);

// The shortest fixed-point text that reads back as value ("1", "0.001",
// "10000000").
QString FormatFloat(float value);

// The message shown for a number outside [min, max].
QString OutOfRangeMessage(float min, float max);

// The shortest fixed-point text that reads back as value.
QString FormatDouble(double value);

}  // namespace dialogdata
