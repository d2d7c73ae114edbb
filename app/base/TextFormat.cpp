/*
 * Formats printf-style arguments into a wide string, retrying with a buffer four times larger each
 * time vswprintf fails.
 */
#include "app/base/TextFormat.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

std::wstring FormatText(const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(512);
  for (;;) {
    va_list args;
    // The argument list is restarted on each pass because vswprintf consumes it.
    va_start(args, format);
    const int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (written >= 0) return std::wstring(buffer.data(), static_cast<size_t>(written));
    if (buffer.size() >= (1u << 20)) {  // give up growing: keep what fitted
      buffer.back() = L'\0';
      return std::wstring(buffer.data());
    }
    buffer.resize(buffer.size() * 4);
  }
}
