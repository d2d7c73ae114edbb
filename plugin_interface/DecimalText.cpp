#include "plugin_interface/DecimalText.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace {

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The shortest fixed-point text that reads back to value as a Real.
template <typename Real>
bool ShortestFixed(Real value, std::string& text) {
  char buffer[kFixedTextCapacity];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return false;
  text.assign(buffer, result.ptr);
  return true;
}

template <typename Real>
std::string FormatExact(Real value) {
  if (!std::isfinite(value)) value = 0;
  const auto readsBack = [value](const std::string& text) {
    double back = 0.0;
    return ParseDecimalText(text, back) && static_cast<Real>(back) == value;
  };
  const std::string text = FormatFixedText(value);
  if (readsBack(text)) return text;
  std::string shortest;
  if (!ShortestFixed(value, shortest)) return text;
  if (std::is_same_v<Real, double> || readsBack(shortest)) return shortest;
  // A float reads back through double and is rounded twice.  Its shortest
  // text may lie so close to the middle between two floats that the double
  // nearest it is that middle, and the second rounding, to even, goes to
  // the neighbour.  The text of the float's exact value as a double reads back
  // to that double, whose conversion to float is exact.
  return ShortestFixed(static_cast<double>(value), shortest) ? shortest : text;
}

}  // namespace

bool ParseDecimalText(std::string_view text, double& value) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  const char* first = text.data();
  const char* last = first + text.size();
  // "%f" never writes '+', but a person might; one sign only.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return false;
  }
  double parsed;
  const auto result = std::from_chars(first, last, parsed);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string FormatFixedText(double value, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  char buffer[kFixedTextCapacity];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0.000000";
  return std::string(buffer, result.ptr);
}

std::string FormatStoredText(double value) { return FormatExact(value); }
std::string FormatStoredText(float value) { return FormatExact(value); }
