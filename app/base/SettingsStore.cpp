/*
 * Holds the one open QSettings in a function-local static pointer, which the Open functions
 * replace and Store creates on first use. CProfileSection enters its group on construction and
 * leaves it on destruction, so two sections alive at once nest their groups. Each typed accessor
 * writes when the section saves. When it reads, it assigns only a stored value that parses and
 * fits the type, so a missing or damaged key keeps the caller's value.
 */
#include "app/base/SettingsStore.h"

#include <QSettings>
#include <cmath>
#include <limits>
#include <string_view>

#include "plugin_interface/DecimalText.h"

namespace settingsstore {

namespace {

std::unique_ptr<QSettings>& OpenStore() {
  static std::unique_ptr<QSettings> store;
  return store;
}

}  // namespace

void OpenUserStore(const QString& productName) {
  OpenStore() = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Quandel"), productName);
}

void OpenFile(const QString& path) { OpenStore() = std::make_unique<QSettings>(path, QSettings::IniFormat); }

bool IsOpen() { return OpenStore() != nullptr; }

QSettings& Store() {
  // The default QSettings takes the organisation and application names set on QCoreApplication.
  if (!OpenStore()) OpenStore() = std::make_unique<QSettings>();
  return *OpenStore();
}

void Sync() {
  if (OpenStore()) OpenStore()->sync();
}

QString FormatFixed(double value, int decimals) {
  return QString::fromStdString(FormatFixedText(value, decimals));
}

QString FormatStored(double value) { return QString::fromStdString(FormatStoredText(value)); }
QString FormatStored(float value) { return QString::fromStdString(FormatStoredText(value)); }

bool ParseDecimal(const QString& text, double& value) {
  // Qt's trimming also drops the white space beyond ASCII (no-break and
  // ideographic spaces); a character beyond Latin-1 turns into '?' and fails.
  const QByteArray bytes = text.trimmed().toLatin1();
  return ParseDecimalText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), value);
}

}  // namespace settingsstore

QString InstanceSection(const char* name, const wchar_t* suffix) {
  const QString base = QString::fromLatin1(name);
  // ("View", L"2") gives "View-2"; a null suffix gives "View".
  return suffix ? base + QLatin1Char('-') + QString::fromWCharArray(suffix) : base;
}

CProfileSection::CProfileSection(bool save, const QString& section)
    : m_save(save), m_store(settingsstore::Store()) {
  m_store.beginGroup(section);
}

CProfileSection::~CProfileSection() { m_store.endGroup(); }

bool CProfileSection::ReadInt(const QString& key, int64_t& value) const {
  const QVariant stored = m_store.value(key);
  if (!stored.isValid()) return false;
  bool ok = false;
  // Parsed from text, so a value written as a string reads the same as one written as an integer:
  // " 12 " gives 12, while "1.5" fails.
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

void CProfileSection::Int(const QString& key, int32_t& value) {
  if (m_save) return WriteInt(key, value);
  int64_t read;
  // A stored 3000000000 does not fit int32 and keeps the value.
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

void CProfileSection::Color(const QString& key, COLORREF& value) {
  // The high byte is dropped on write, and a read outside 0..0xFFFFFF keeps the value.
  if (m_save) return WriteInt(key, value & 0xFFFFFF);
  int64_t read;
  if (ReadInt(key, read) && read >= 0 && read <= 0xFFFFFF) value = static_cast<COLORREF>(read);
}

void CProfileSection::Byte(const QString& key, uint8_t& value) {
  if (m_save) return WriteInt(key, value);
  int64_t read;
  if (ReadInt(key, read) && read >= 0 && read <= 255) value = static_cast<uint8_t>(read);
}

void CProfileSection::Double(const QString& key, double& value) {
  if (m_save) return WriteText(key, settingsstore::FormatStored(value));
  QString text;
  // An empty text keeps the value without reaching the parser.
  if (ReadText(key, text) && !text.isEmpty()) settingsstore::ParseDecimal(text, value);
}

void CProfileSection::Float(const QString& key, float& value) {
  if (m_save) return WriteText(key, settingsstore::FormatStored(value));
  double wide = value;
  Double(key, wide);
  // A double beyond float's range, infinity or NaN fails the test (NaN compares false), so a
  // stored 1e39 keeps the current value.
  if (!m_save && std::fabs(wide) <= std::numeric_limits<float>::max()) value = static_cast<float>(wide);
}

void CProfileSection::Float(const QString& key, float& value, float lowest, float highest) {
  float read = value;
  Float(key, read);
  // Saving writes whatever value holds; only a read outside [lowest, highest] is dropped.
  if (m_save || (read >= lowest && read <= highest)) value = read;
}

void CProfileSection::Text(const QString& key, QString& value) {
  if (m_save) return WriteText(key, value);
  ReadText(key, value);
}

void CProfileSection::Text(const QString& key, std::wstring& value) {
  QString text = ToQString(value);
  // Goes through the QString overload, so a missing key leaves the wide string as it was.
  Text(key, text);
  if (!m_save) value = ToWString(text);
}
