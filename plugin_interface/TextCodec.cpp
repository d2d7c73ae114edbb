// All conversions use glibc's iconv.  A byte or character that does not
// convert is replaced and skipped, so a conversion always finishes.
#include "plugin_interface/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

// Converts text between two iconv encodings.  Output is collected in units of
// OutChar; an input unit of inputUnit bytes that cannot be converted is
// skipped and written as replacement.
template <typename OutChar>
std::basic_string<OutChar> Convert(const char* to, const char* from, const char* input, size_t inputBytes,
                                   size_t inputUnit, OutChar replacement) {
  std::basic_string<OutChar> result;
  if (inputBytes == 0) return result;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return result;

  char* in = const_cast<char*>(input);
  size_t inLeft = inputBytes;
  OutChar buffer[1024];
  while (inLeft > 0) {
    char* out = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof buffer;
    const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    result.append(buffer, (sizeof buffer - outLeft) / sizeof(OutChar));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: an invalid or truncated unit.  Skip it and go on.
      const size_t skip = inLeft < inputUnit ? inLeft : inputUnit;
      in += skip;
      inLeft -= skip;
      result.push_back(replacement);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return result;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  return Convert<wchar_t>("WCHAR_T", "UTF-8", text.data(), text.size(), 1, L'\xFFFD');
}

std::string Utf8FromWide(std::wstring_view text) {
  return Convert<char>("UTF-8", "WCHAR_T", reinterpret_cast<const char*>(text.data()),
                       text.size() * sizeof(wchar_t), sizeof(wchar_t), '?');
}

std::wstring WideFromCp932(std::string_view text) {
  return Convert<wchar_t>("WCHAR_T", "CP932", text.data(), text.size(), 1, L'\xFFFD');
}

std::string Cp932FromWide(std::wstring_view text) {
  return Convert<char>("CP932", "WCHAR_T", reinterpret_cast<const char*>(text.data()),
                       text.size() * sizeof(wchar_t), sizeof(wchar_t), '?');
}

size_t Utf8CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return 1;
  size_t length;
  char32_t codePoint;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    codePoint = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    codePoint = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    codePoint = c & 0x07;
  } else
    return 0;
  if (text.size() < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char t = static_cast<unsigned char>(text[k]);
    if ((t & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (t & 0x3F);
  }
  if ((length == 3 && codePoint < 0x800) || (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8CharacterLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

namespace {

constexpr wchar_t kEscapedByte = 0xDC00;

bool IsEscapedByte(wchar_t c) { return c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF; }

}  // namespace

std::wstring WideFromPath(std::string_view bytes) {
  std::wstring path;
  path.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    // Runs of valid UTF-8 convert in one piece; each stray byte is kept.
    size_t end = i;
    while (end < bytes.size()) {
      const size_t length = Utf8CharacterLength(bytes.substr(end));
      if (length == 0) break;
      end += length;
    }
    path += WideFromUtf8(bytes.substr(i, end - i));
    if (end < bytes.size()) path.push_back(kEscapedByte + static_cast<unsigned char>(bytes[end++]));
    i = end;
  }
  return path;
}

std::string PathFromWide(std::wstring_view path) {
  std::string bytes;
  bytes.reserve(path.size());
  size_t i = 0;
  while (i < path.size()) {
    size_t end = i;
    while (end < path.size() && !IsEscapedByte(path[end])) ++end;
    bytes += Utf8FromWide(path.substr(i, end - i));
    if (end < path.size()) bytes.push_back(static_cast<char>(path[end++] - kEscapedByte));
    i = end;
  }
  return bytes;
}

std::wstring DisplayTextOfPath(std::wstring_view path) {
  // Each name between separators is read on its own: a folder named in
  // UTF-8 may hold a file named in code page 932.
  std::wstring shown;
  size_t i = 0;
  while (i <= path.size()) {
    size_t end = path.find(L'/', i);
    if (end == std::wstring_view::npos) end = path.size();
    const std::wstring_view name = path.substr(i, end - i);
    bool escaped = false;
    for (wchar_t c : name) escaped = escaped || IsEscapedByte(c);
    std::wstring readable = escaped ? WideFromCp932(PathFromWide(name)) : std::wstring(name);
    if (escaped && readable.find(L'\xFFFD') != std::wstring::npos) {
      readable = name;
      for (wchar_t& c : readable)
        if (IsEscapedByte(c)) c = L'\xFFFD';
    }
    shown += readable;
    if (end < path.size()) shown += L'/';
    i = end + 1;
  }
  return shown;
}
