#include "plugin_interface/DecimalText.h"

#include <charconv>
#include <cmath>

namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Real>
std::string FormatExact(Real value) {
  if (!std::isfinite(value)) value = 0;
  std::string text = FormatFixedText(value);
  double back = 0.0;
  if (ParseDecimalText(text, back) && static_cast<Real>(back) == value) return text;
  // The shortest text of value's own type that reads back to it.
  char buffer[kFixedTextCapacity];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return text;
  return std::string(buffer, result.ptr);
}

}  // namespace

bool ParseDecimalText(std::string_view text, double& value) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;  // "%f" never writes '+', but a person might
  double parsed;
  const auto result = std::from_chars(first, last, parsed);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string FormatFixedText(double value, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  char buffer[kFixedTextCapacity];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0.000000";
  return std::string(buffer, result.ptr);
}

std::string FormatStoredText(double value) { return FormatExact(value); }
std::string FormatStoredText(float value) { return FormatExact(value); }
