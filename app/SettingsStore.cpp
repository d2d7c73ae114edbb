/*
 * Keeps one process-wide QSettings that every profile read and write goes through. OpenUserStore
 * and OpenFile each replace it, and Store() creates a default one if neither was called first.
 * CProfileSection opens a group on that store for as long as the section lives. Each of its typed
 * methods either writes or reads depending on the save flag, so a single Profile routine serves
 * both loading and saving. A read that finds the key missing, unparsable or out of range leaves
 * the caller's value as it was. Reals are stored as text that reads back to the same value.
 */
#include "app/SettingsStore.h"

#include <QSettings>

#include <charconv>
#include <cmath>
#include <limits>

namespace settingsstore {

namespace {

// A function-local static is built on first use, so the store exists before any other file's
// static initialisers need it.
std::unique_ptr<QSettings>& OpenStore() {
  static std::unique_ptr<QSettings> store;
  return store;
}

}  // namespace

void OpenUserStore(const QString& productName) {
  // Assigning the unique_ptr destroys the previous QSettings, so any CProfileSection still holding
  // a reference to it must be gone first.
  OpenStore() = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Quandel"), productName);
}

void OpenFile(const QString& path) { OpenStore() = std::make_unique<QSettings>(path, QSettings::IniFormat); }

bool IsOpen() { return OpenStore() != nullptr; }

// Never returns a missing store: without an earlier open, a default-constructed QSettings is made
// and kept.
QSettings& Store() {
  if (!OpenStore()) OpenStore() = std::make_unique<QSettings>();
  return *OpenStore();
}

void Sync() {
  if (OpenStore()) OpenStore()->sync();
}

// Non-finite input is written as zero; for example, 1.5 with 6 decimals gives "1.500000". If
// to_chars fails, the fallback text is returned instead.
QString FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return QStringLiteral("0.000000");
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

namespace {

// "%f" when its six decimals read back to the same value, else the shortest
// fixed-point text that does: the stored value is the value in memory.
template <typename Real>
QString FormatExact(Real value) {
  // Example: 0.1 gives "0.100000", which reads back as 0.1 and is kept, while 1e-7 gives
  // "0.000000", reads back as 0 and so falls through to the shortest form "0.0000001".
  if (!std::isfinite(value)) value = 0;
  const QString text = FormatFixed(value);
  double back = 0.0;
  // The read-back is cast to Real before comparing, so a float like 0.1f matches its six-decimal
  // text even though the double 0.1 differs from it.
  if (ParseDecimal(text, back) && static_cast<Real>(back) == value) return text;
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return text;
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

}  // namespace

QString FormatStored(double value) { return FormatExact(value); }
QString FormatStored(float value) { return FormatExact(value); }

// Succeeds only when the whole trimmed text is one finite number, so " 2.5 " parses but "2.5x",
// "inf" and "nan" fail. On failure, value is untouched.
bool ParseDecimal(const QString& text, double& value) {
  const QByteArray bytes = text.trimmed().toLatin1();
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  if (first != last && *first == '+') ++first;  // "%f" never writes '+', but a person might
  double parsed;
  const auto result = std::from_chars(first, last, parsed);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace settingsstore

// The group begun here is ended in the destructor, so nested sections must end in reverse order,
// which scope does by itself.
CProfileSection::CProfileSection(bool save, const QString& section)
    : m_save(save), m_store(settingsstore::Store()) {
  m_store.beginGroup(section);
}

CProfileSection::~CProfileSection() { m_store.endGroup(); }

// Reading through the string form accepts both stored integers and text such as " 42 ". A missing
// key or a non-integer returns false.
bool CProfileSection::ReadInt(const QString& key, int64_t& value) const {
  const QVariant stored = m_store.value(key);
  if (!stored.isValid()) return false;
  bool ok = false;
  const qlonglong parsed = stored.toString().trimmed().toLongLong(&ok);
  if (!ok) return false;
  value = parsed;
  return true;
}

bool CProfileSection::ReadText(const QString& key, QString& value) const {
  const QVariant stored = m_store.value(key);
  if (!stored.isValid()) return false;
  value = stored.toString();
  return true;
}

void CProfileSection::WriteInt(const QString& key, int64_t value) { m_store.setValue(key, qlonglong(value)); }

void CProfileSection::WriteText(const QString& key, const QString& value) { m_store.setValue(key, value); }

// A stored number outside the int32 range is ignored rather than truncated.
void CProfileSection::Int(const QString& key, int32_t& value) {
  if (m_save) return WriteInt(key, value);
  int64_t read;
  if (ReadInt(key, read) && read >= std::numeric_limits<int32_t>::min() &&
      read <= std::numeric_limits<int32_t>::max())
    value = static_cast<int32_t>(read);
}

void CProfileSection::UInt(const QString& key, uint32_t& value) {
  if (m_save) return WriteInt(key, value);
  int64_t read;
  // Accepts the signed form as well: the store may hold 0xFFFFFFFF as -1.
  if (ReadInt(key, read) && read >= std::numeric_limits<int32_t>::min() &&
      read <= std::numeric_limits<uint32_t>::max())
    value = static_cast<uint32_t>(read);
}

void CProfileSection::Bool(const QString& key, bool& value) {
  if (m_save) return WriteInt(key, value ? 1 : 0);
  int64_t read;
  if (ReadInt(key, read)) value = read != 0;
}

// Only the low 24 bits are written, and reading rejects anything above 0xFFFFFF.
void CProfileSection::Color(const QString& key, COLORREF& value) {
  if (m_save) return WriteInt(key, value & 0xFFFFFF);
  int64_t read;
  if (ReadInt(key, read) && read >= 0 && read <= 0xFFFFFF) value = static_cast<COLORREF>(read);
}

void CProfileSection::Byte(const QString& key, uint8_t& value) {
  if (m_save) return WriteInt(key, value);
  int64_t read;
  if (ReadInt(key, read) && read >= 0 && read <= 255) value = static_cast<uint8_t>(read);
}

// Doubles are stored as text; an empty or unparsable entry leaves value unchanged.
void CProfileSection::Double(const QString& key, double& value) {
  if (m_save) return WriteText(key, settingsstore::FormatStored(value));
  QString text;
  if (ReadText(key, text) && !text.isEmpty()) settingsstore::ParseDecimal(text, value);
}

// Reads through Double and narrows only when the result fits a float, so a stored 1e39 keeps the
// old value.
void CProfileSection::Float(const QString& key, float& value) {
  if (m_save) return WriteText(key, settingsstore::FormatStored(value));
  double wide = value;
  Double(key, wide);
  if (!m_save && std::fabs(wide) <= std::numeric_limits<float>::max()) value = static_cast<float>(wide);
}

// On save, read equals value, so it is written unchanged; on load, a value outside [lowest,
// highest] is dropped.
void CProfileSection::Float(const QString& key, float& value, float lowest, float highest) {
  float read = value;
  Float(key, read);
  if (m_save || (read >= lowest && read <= highest)) value = read;
}

void CProfileSection::Text(const QString& key, QString& value) {
  if (m_save) return WriteText(key, value);
  ReadText(key, value);
}

// Goes through the QString overload both ways, so wide strings share its missing-key behaviour.
void CProfileSection::Text(const QString& key, std::wstring& value) {
  QString text = ToQString(value);
  Text(key, text);
  if (!m_save) value = ToWString(text);
}
