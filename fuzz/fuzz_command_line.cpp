// Fuzzes splitting and joining command lines.
//
// The input, as a path's bytes through WideFromPath (UTF-8 where it is,
// kept bytes as lone surrogates elsewhere), is a command line: joining its
// arguments and splitting again must give the same arguments.
//
// The input cut at its NUL bytes is also a list of arguments.  Joining and
// splitting gives them back exactly when no argument holds a double quote
// directly followed by white space: that quote would end a quoted argument,
// and the line has no way to escape it.  Both directions are checked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "plugin_interface/FilePath.h"
#include "plugin_interface/TextCodec.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

bool HasQuoteBeforeSpace(const std::wstring& argument) {
  for (size_t i = 0; i + 1 < argument.size(); ++i)
    if (argument[i] == L'"' && IsSpace(argument[i + 1])) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::vector<std::wstring> split = SplitCommandLine(WideFromPath(bytes));
  for (const std::wstring& argument : split)
    Check(!HasQuoteBeforeSpace(argument), "a split argument never holds a quote before white space");
  Check(SplitCommandLine(JoinCommandLine(split)) == split,
        "split, join and split again gives the same arguments");

  std::vector<std::wstring> arguments;
  bool joinable = true;
  for (size_t begin = 0; begin <= size;) {
    size_t end = bytes.find('\0', begin);
    if (end == std::string_view::npos) end = size;
    arguments.push_back(WideFromPath(bytes.substr(begin, end - begin)));
    joinable = joinable && !HasQuoteBeforeSpace(arguments.back());
    begin = end + 1;
  }
  const std::wstring line = JoinCommandLine(arguments);
  Check((SplitCommandLine(line) == arguments) == joinable,
        "joined arguments split back exactly when none holds a quote before white space");
  return 0;
}
