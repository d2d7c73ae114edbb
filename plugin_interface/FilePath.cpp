/*
 * Splits paths at '/' and command lines at white space, joins arguments back with quotes where
 * splitting needs them, and repairs paths whose names lost non-UTF-8 bytes. RecoverDamagedPath
 * walks the path one name at a time. Each name holding U+FFFD is looked up by FindDamagedEntry in
 * the folder rebuilt so far, where FoldDamage makes the damaged name and the real one compare
 * equal.
 */
#include "plugin_interface/FilePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include "plugin_interface/TextCodec.h"

// Only '/' separates folders, and only the last point of the file name starts the extension:
// "/a/b.tar.gz" gives "/a/", "b.tar" and ".gz", while ".profile" and "dir.d/file" get no
// extension.
SplitPath SplitFilePath(const std::wstring& path) {
  SplitPath parts;
  const size_t slash = path.find_last_of(L'/');
  parts.folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  const std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find_last_of(L'.');
  if (dot == std::wstring::npos || dot == 0) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, dot);
    parts.extension = file.substr(dot);
  }
  return parts;
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& line) {
  std::vector<std::wstring> arguments;
  const auto isSpace = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i >= line.size()) break;
    std::wstring argument;
    // A quote inside the argument stays in it, so "x"y" z gives x"y and z. A quote that is never
    // closed runs to the end, and "" gives an empty argument.
    if (line[i] == L'"') {
      ++i;
      // Runs to a quote that is followed by white space or the end.
      while (i < line.size() && !(line[i] == L'"' && (i + 1 == line.size() || isSpace(line[i + 1]))))
        argument += line[i++];
      if (i < line.size()) ++i;  // the closing quote
    } else {
      while (i < line.size() && !isSpace(line[i])) argument += line[i++];
    }
    arguments.push_back(argument);
  }
  return arguments;
}

std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const std::wstring& argument : arguments) {
    if (!line.empty()) line += L' ';
    // An empty argument is quoted so that it does not vanish, and one starting with a quote is
    // quoted so that splitting does not drop that quote as an opener.
    const bool needsQuotes =
        argument.empty() || argument.find_first_of(L" \t\r\n") != std::wstring::npos || argument[0] == L'"';
    line += needsQuotes ? L"\"" + argument + L"\"" : argument;
  }
  return line;
}

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool Exists(const std::wstring& path) {
  struct stat info;
  return stat(PathFromWide(path).c_str(), &info) == 0;
}

// A name with every run of replacement characters and of kept bytes
// folded into one replacement character, the form both sides compare in.
std::wstring FoldDamage(const std::wstring& name) {
  std::wstring folded;
  for (wchar_t c : name) {
    const bool damaged = c == kReplacement || (c >= 0xDC80 && c <= 0xDCFF);
    if (damaged && !folded.empty() && folded.back() == kReplacement) continue;
    folded.push_back(damaged ? kReplacement : c);
  }
  return folded;
}

// The one entry of folder whose name folds to the same text as name.
bool FindDamagedEntry(const std::wstring& folder, const std::wstring& name, std::wstring& found) {
  // An empty folder, as for the first name of a relative path, is searched in the current
  // directory.
  DIR* dir = opendir(PathFromWide(folder.empty() ? L"." : folder).c_str());
  if (!dir) return false;
  const std::wstring wanted = FoldDamage(name);
  int matches = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::wstring candidate = WideFromPath(entry->d_name);
    if (FoldDamage(candidate) != wanted) continue;
    found = candidate;
    ++matches;
  }
  closedir(dir);
  // Every entry is read so that a second match is noticed; with two or more matches none is
  // chosen.
  return matches == 1;
}

}  // namespace

std::wstring RecoverDamagedPath(const std::wstring& path) {
  if (path.find(kReplacement) == std::wstring::npos || Exists(path)) return path;
  std::wstring recovered;
  size_t i = 0;
  // The bound includes size, so the name after a final '/' is visited too. A leading '/' gives an
  // empty first name, so recovered starts as "/".
  while (i <= path.size()) {
    size_t end = path.find(L'/', i);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring name = path.substr(i, end - i);
    std::wstring entry = name;
    if (name.find(kReplacement) != std::wstring::npos && !FindDamagedEntry(recovered, name, entry))
      return path;
    recovered += entry;
    if (end < path.size()) recovered += L'/';
    i = end + 1;
  }
  return Exists(recovered) ? recovered : path;
}
