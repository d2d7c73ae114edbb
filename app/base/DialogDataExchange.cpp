#include "app/base/DialogDataExchange.h"

#include <QLineEdit>
#include <charconv>
#include <cmath>

#include "app/base/MessageBox.h"

namespace dialogdata {

namespace {

const QString kNotANumber = QStringLiteral("数値を入力してください。");

// The message first, then the focus: a box that took the focus would
// otherwise hand it back to whatever had it before.
bool Refuse(QLineEdit* edit, const QString& message) {
  ShowMessage(message, QMessageBox::Ok, QMessageBox::Warning);
  edit->setFocus();
  edit->selectAll();
  return false;
}

}  // namespace

bool ParseFloat(const QLineEdit* edit, float& value) {
  bool ok = false;
  // QString::toDouble ignores the locale and surrounding white space.
  const double parsed = edit->text().toDouble(&ok);
  const auto single = static_cast<float>(parsed);
  if (!ok || !std::isfinite(single)) return false;
  value = single;
  return true;
}

bool ReadFloat(QLineEdit* edit, float& value) { return ParseFloat(edit, value) || Refuse(edit, kNotANumber); }

bool ReadFloatInRange(QLineEdit* edit, float min, float max, float& value) {
  float read = 0.0f;
  if (!ReadFloat(edit, read)) return false;
  if (read < min || read > max) return Refuse(edit, OutOfRangeMessage(min, max));
  value = read;
  return true;
}

bool ReadDouble(QLineEdit* edit, double& value) {
  bool ok = false;
  const double parsed = edit->text().toDouble(&ok);
  if (!ok || !std::isfinite(parsed)) return Refuse(edit, kNotANumber);
  value = parsed;
  return true;
}

bool ReadUnsigned(QLineEdit* edit, uint32_t& value) {
  bool ok = false;
  // Decimal digits; white space around them is allowed, as for the other
  // fields.  A sign or a fraction is refused.
  const uint parsed = edit->text().trimmed().toUInt(&ok, 10);
  if (!ok) return Refuse(edit, kNotANumber);
  value = static_cast<uint32_t>(parsed);
  return true;
}

QString FormatFloat(float value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return QString::number(static_cast<double>(value), 'g', 9);
  return QString::fromLatin1(text, static_cast<int>(end - text));
}

QString OutOfRangeMessage(float min, float max) {
  return QStringLiteral("%1 から %2 までの数値を入力してください。").arg(FormatFloat(min), FormatFloat(max));
}

QString FormatDouble(double value) {
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return QString::number(value, 'g', 17);
  return QString::fromLatin1(text, static_cast<int>(end - text));
}

}  // namespace dialogdata
