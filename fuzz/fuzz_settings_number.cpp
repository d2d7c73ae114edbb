// Fuzzes the number text of the settings files.
//
// The input is read as the text of a setting.  When it parses, the value
// must survive being stored: FormatStoredText of it parses back to the same
// bits, as a double and, rounded to float (and the two floats beside that),
// as a float read through double.
// The input's first bytes also make a double and a float bit for bit, so
// every subnormal, huge and odd value is tried, not only those the text
// spells.  FormatFixedText is checked for its length, its characters, its
// number of decimals and its rounding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "plugin_interface/DecimalText.h"

namespace {

void Check(bool condition, const char* what, std::string_view text = {}) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s [%.*s]\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

template <typename T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Fixed-point text as "%f" writes it: an optional '-', digits, and for
// decimals > 0 a point followed by exactly that many digits.
bool IsFixedText(std::string_view text, int decimals) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (point == std::string_view::npos) return decimals <= 0;
  const std::string_view fraction = text.substr(point + 1);
  return fraction.find_first_not_of("0123456789") == std::string_view::npos &&
         (decimals < 0 || fraction.size() == static_cast<size_t>(decimals));
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

void CheckStoredDouble(double value) {
  const std::string text = FormatStoredText(value);
  Check(IsAscii(text) && IsFixedText(text, -1), "stored double is fixed-point text", text);
  double back = std::numeric_limits<double>::quiet_NaN();
  Check(ParseDecimalText(text, back), "stored double parses", text);
  const double expected = std::isfinite(value) ? value : 0.0;
  Check(SameBits(back, expected), "stored double reads back bit for bit", text);
  // Six decimals whenever they read back.
  const std::string six = FormatFixedText(value, 6);
  double sixBack;
  if (ParseDecimalText(six, sixBack) && sixBack == expected)
    Check(text == six, "\"%f\" kept when it reads back", text);
}

// A float setting reads back through double and a conversion to float.
void CheckStoredFloat(float value) {
  const std::string text = FormatStoredText(value);
  Check(IsAscii(text) && IsFixedText(text, -1), "stored float is fixed-point text", text);
  double back = std::numeric_limits<double>::quiet_NaN();
  Check(ParseDecimalText(text, back), "stored float parses", text);
  Check(std::fabs(back) <= std::numeric_limits<float>::max(), "stored float within float range", text);
  const float expected = std::isfinite(value) ? value : 0.0f;
  Check(SameBits(static_cast<float>(back), expected), "stored float reads back bit for bit", text);
}

void CheckFixed(double value, int decimals) {
  const std::string text = FormatFixedText(value, decimals);
  Check(text.size() <= kFixedTextCapacity, "fixed text within its capacity", text);
  Check(IsAscii(text), "fixed text is ASCII", text);
  if (text == "0.000000" && decimals != 6) return;  // too long for the capacity
  Check(IsFixedText(text, decimals), "fixed text has the asked decimals", text);
  double back;
  Check(ParseDecimalText(text, back), "fixed text parses", text);
  if (!std::isfinite(value)) {
    Check(back == 0.0, "a value that is not finite is written as 0", text);
    return;
  }
  // Rounded to the nearest multiple of 10^-decimals, then read back to the
  // nearest double.
  const double step = decimals > 330 ? 0.0 : std::pow(10.0, -decimals);
  const double slack =
      std::fabs(std::nextafter(value, 0.0) - value) + std::fabs(std::nextafter(back, 0.0) - back);
  Check(std::fabs(back - value) <= 0.5 * step * (1 + 1e-9) + slack, "fixed text rounds to the nearest", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  double parsed = 1234.5;
  if (ParseDecimalText(text, parsed)) {
    Check(std::isfinite(parsed), "parsed values are finite", text);
    CheckStoredDouble(parsed);
    if (std::fabs(parsed) <= std::numeric_limits<float>::max()) {
      // The float nearest the text and its neighbours: the text of a float
      // lies close to the middle between two floats more often than chance.
      const float nearest = static_cast<float>(parsed);
      CheckStoredFloat(nearest);
      CheckStoredFloat(std::nextafter(nearest, std::numeric_limits<float>::infinity()));
      CheckStoredFloat(std::nextafter(nearest, -std::numeric_limits<float>::infinity()));
    }
  } else {
    Check(SameBits(parsed, 1234.5), "a failed parse leaves the value", text);
  }

  FuzzedDataProvider in(data, size);
  const double bits = in.ConsumeFloatingPoint<double>();
  uint32_t floatBits = in.ConsumeIntegral<uint32_t>();
  float single;
  std::memcpy(&single, &floatBits, sizeof single);
  uint64_t doubleBits = in.ConsumeIntegral<uint64_t>();
  double wide;
  std::memcpy(&wide, &doubleBits, sizeof wide);
  CheckStoredDouble(wide);
  CheckStoredDouble(bits);
  CheckStoredFloat(single);
  const int decimals = in.ConsumeIntegralInRange<int>(0, 400);
  CheckFixed(parsed, decimals);
  CheckFixed(wide, decimals);
  CheckFixed(wide, 6);
  return 0;
}
