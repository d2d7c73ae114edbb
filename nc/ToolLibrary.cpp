/*
 * Reads and writes the tool library as CSV through one column table that gives each of the sixteen
 * columns a kind and a member pointer into CToolModelSetting, so reading, writing and checking all
 * walk the same table. Reading loads the whole file and cuts it into pieces the way a fixed-size
 * line reader would. The first piece is the header, which maps field positions to columns, and
 * each later piece is a record whose fields are stored through the table. Writing first checks
 * every tool with CheckToolText, builds the header and records, writes them to a temporary file
 * beside the target and renames that file over it.
 */
#include "nc/ToolLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "plugin_interface/TextCodec.h"

// Header fields are matched against these names exactly and case-sensitively; writing emits them
// in this order, which must match kColumns.
const char* const kToolLibraryColumns[16] = {
    "ToolName",     "Zmove",          "EffectiveLength", "OverhangLength", "ToolIsFile",    "ToolFileName",
    "ToolDiameter", "CornerR",        "TaperAngle",      "ShankIsFile",    "ShankFileName", "ShankDiameter",
    "HolderIsFile", "HolderFileName", "HolderDiameter",  "HolderLength"};

namespace {

enum class EKind { kName, kFloat, kFlag, kPath };

// Only the member pointer that fits kind is set: text for kName and kPath, number for kFloat, flag
// for kFlag.
struct SColumn {
  EKind kind;
  std::wstring CToolModelSetting::*text = nullptr;
  float CToolModelSetting::*number = nullptr;
  int32_t CToolModelSetting::*flag = nullptr;
};

// The columns in kToolLibraryColumns order.
const SColumn kColumns[16] = {
    {EKind::kName, &CToolModelSetting::toolName},
    {EKind::kFloat, nullptr, &CToolModelSetting::zMove},
    {EKind::kFloat, nullptr, &CToolModelSetting::effectiveLength},
    {EKind::kFloat, nullptr, &CToolModelSetting::overhangLength},
    {EKind::kFlag, nullptr, nullptr, &CToolModelSetting::toolIsFile},
    {EKind::kPath, &CToolModelSetting::toolFileName},
    {EKind::kFloat, nullptr, &CToolModelSetting::toolDiameter},
    {EKind::kFloat, nullptr, &CToolModelSetting::cornerR},
    {EKind::kFloat, nullptr, &CToolModelSetting::taperAngle},
    {EKind::kFlag, nullptr, nullptr, &CToolModelSetting::shankIsFile},
    {EKind::kPath, &CToolModelSetting::shankFileName},
    {EKind::kFloat, nullptr, &CToolModelSetting::shankDiameter},
    {EKind::kFlag, nullptr, nullptr, &CToolModelSetting::holderIsFile},
    {EKind::kPath, &CToolModelSetting::holderFileName},
    {EKind::kFloat, nullptr, &CToolModelSetting::holderDiameter},
    {EKind::kFloat, nullptr, &CToolModelSetting::holderLength},
};

// A fixed set, so splitting does not depend on the locale as isspace does.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// Splits one line into fields.  A field that starts with a double quote runs
// to a quote followed by a comma or by the line end; a doubled quote inside
// it is one quote.  Any other field runs to the next comma.  A comma at the
// very end gives no empty last field.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t i = 0;
  // Blanks before a field are skipped, but blanks after an unquoted field are kept. Empty fields
  // between commas stay, so "a,,b" gives three fields.
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // A line that is blank after its last comma adds no field.
    if (i == line.size()) break;
    std::string field;
    if (line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          // A quote followed by anything else is kept as text: "5" long",x gives the field 5" long
          // and then x.
          if (i + 1 == line.size() || line[i + 1] == ',') {
            ++i;
            break;
          }
        }
        field += line[i++];
      }
      // After a closing quote, i is at the comma or at the line end; the comma is stepped over
      // here.
      if (i < line.size() && line[i] == ',') ++i;
    } else {
      const size_t comma = line.find(',', i);
      const size_t end = comma == std::string_view::npos ? line.size() : comma;
      field.assign(line.substr(i, end - i));
      i = comma == std::string_view::npos ? line.size() : comma + 1;
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

// The decimal value at the start of text, after blanks; 0 when there is none.
double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // from_chars rejects a leading '+', so it is skipped first. Trailing text is ignored, so "12mm"
  // reads as 12.
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0.0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

// The integer at the start of text, after blanks; 0 when there is none.
long long LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  long long value = 0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  // A flag written as "0.9" reads as 0, because only the integer part is parsed.
  if (result.ec == std::errc::result_out_of_range) return 1;  // a huge number is still not zero
  return result.ec == std::errc() ? value : 0;
}

// A relative name is joined to the folder and normalized, so folder /lib with name ../t.stl gives
// /t.stl. An empty folder leaves the name as it is.
std::wstring AbsoluteIn(const std::wstring& folder, const std::wstring& name) {
  if (name.empty() || folder.empty()) return name;
  const std::filesystem::path given(PathFromWide(name));
  if (given.is_absolute()) return name;
  const std::filesystem::path full = (std::filesystem::path(PathFromWide(folder)) / given).lexically_normal();
  return WideFromPath(full.string());
}

// Names and paths are decoded from code page 932; a number that does not parse is stored as 0.
void StoreField(CToolModelSetting& tool, const SColumn& column, const std::string& field,
                const std::wstring& folder) {
  switch (column.kind) {
    case EKind::kName:
      tool.*column.text = WideFromCp932(field);
      break;
    case EKind::kPath:
      tool.*column.text = AbsoluteIn(folder, WideFromCp932(field));
      break;
    case EKind::kFloat:
      tool.*column.number = static_cast<float>(LeadingNumber(field));
      break;
    case EKind::kFlag:
      tool.*column.flag = LeadingInteger(field) != 0 ? 1 : 0;
      break;
  }
}

// Cuts the text into lines as a reader of pieces of kToolLibraryPieceBytes
// sees them: a line longer than that arrives as several.  The line end (LF,
// and a CR before it) is not part of the line.
template <typename Visit>
void ForEachPiece(std::string_view bytes, Visit visit) {
  // Worked example: a 2000-byte line plus LF gives a first piece of 1039 bytes with no newline,
  // then a piece of 961 bytes with its LF stripped. If a CR LF straddles a piece boundary, the CR
  // is stripped from the first piece and the lone LF yields an empty piece.
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t room = std::min(kToolLibraryPieceBytes, bytes.size() - at);
    const size_t newline = bytes.substr(at, room).find('\n');
    const size_t length = newline == std::string_view::npos ? room : newline + 1;
    std::string_view piece = bytes.substr(at, length);
    at += length;
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    visit(piece);
  }
}

std::string Quoted(const std::wstring& text) {
  std::string bytes = Cp932FromWide(text);
  std::string quoted = "\"";
  for (char c : bytes) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// Fixed notation of the largest float needs 39 digits plus 7 for the point and the decimals, so
// 400 bytes always suffice. 20.0f gives "20.000000".
std::string FixedSix(float value) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

// Fields appear in kColumns order, separated by commas, with no trailing comma and no line end.
std::string RecordOf(const CToolModelSetting& tool) {
  std::string record;
  for (size_t i = 0; i < 16; ++i) {
    const SColumn& column = kColumns[i];
    if (i > 0) record += ',';
    switch (column.kind) {
      case EKind::kName:
      case EKind::kPath:
        record += Quoted(tool.*column.text);
        break;
      case EKind::kFloat:
        record += FixedSix(tool.*column.number);
        break;
      case EKind::kFlag:
        record += std::to_string(tool.*column.flag);
        break;
    }
  }
  return record;
}

bool FitsCp932(const std::wstring& text) {
  // Code page 932 has no form for these; the converter would write '?'.
  return text.empty() || WideFromCp932(Cp932FromWide(text)) == text;
}

bool HasLineBreak(const std::wstring& text) { return text.find_first_of(L"\r\n") != std::wstring::npos; }

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer before the regular-file check
  // rejects it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // The size is checked against the limit before the buffer is allocated.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kToolLibraryMaxBytes) {
    close(fd);
    return false;
  }
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // End of file or an error ends the loop, and the buffer is then cut to the bytes that arrived.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  return true;
}

}  // namespace

bool ReadToolLibraryText(std::string_view bytes, const std::wstring& folder,
                         std::vector<CToolModelSetting>& tools) {
  bool header = true;
  std::vector<int> columnOfField;  // column index of each header field, -1 when unknown
  // The first piece is always taken as the header, even when it is empty, and an unknown name maps
  // to -1 so its field is ignored. Fields beyond the header's count are dropped; missing fields
  // keep the tool's defaults. If a column name appears twice, the later field wins.
  ForEachPiece(bytes, [&](std::string_view line) {
    const std::vector<std::string> fields = SplitFields(line);
    if (header) {
      header = false;
      for (const std::string& name : fields) {
        int column = -1;
        for (int c = 0; c < 16; ++c)
          if (name == kToolLibraryColumns[c]) column = c;
        columnOfField.push_back(column);
      }
      return;
    }
    CToolModelSetting tool;
    for (size_t i = 0; i < fields.size() && i < columnOfField.size(); ++i)
      if (columnOfField[i] >= 0) StoreField(tool, kColumns[columnOfField[i]], fields[i], folder);
    // Blank lines and nameless records end here.
    if (!tool.toolName.empty()) tools.push_back(std::move(tool));
  });
  // False only when no piece was seen at all, that is, when bytes is empty.
  return !header;
}

bool ReadToolLibrary(const std::wstring& path, std::vector<CToolModelSetting>& tools) {
  std::string bytes;
  const std::string file = PathFromWide(path);
  if (file.empty() || !ReadWholeFile(file, bytes)) return false;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  // If the absolute path cannot be formed, folder stays empty and relative file names are kept as
  // written.
  const std::wstring folder = error ? std::wstring() : WideFromPath(absolute.parent_path().string());
  return ReadToolLibraryText(bytes, folder, tools);
}

EToolTextProblem CheckToolText(const CToolModelSetting& tool) {
  // The texts are checked in this order and the first problem found is returned; a line break is
  // reported before a code-page problem.
  for (const std::wstring* text :
       {&tool.toolName, &tool.toolFileName, &tool.shankFileName, &tool.holderFileName}) {
    if (HasLineBreak(*text)) return EToolTextProblem::kLineBreak;
    if (!FitsCp932(*text)) return EToolTextProblem::kNotCp932;
  }
  // The record and its CR LF must come in one piece.
  if (RecordOf(tool).size() + 2 > kToolLibraryPieceBytes) return EToolTextProblem::kRecordTooLong;
  return EToolTextProblem::kNone;
}

std::string ToolLibraryText(const std::vector<CToolModelSetting>& tools) {
  std::string text;
  for (size_t i = 0; i < 16; ++i) {
    if (i > 0) text += ',';
    text += kToolLibraryColumns[i];
  }
  text += "\r\n";
  for (const CToolModelSetting& tool : tools) {
    text += RecordOf(tool);
    text += "\r\n";
  }
  return text;
}

bool WriteToolLibrary(const std::wstring& path, const std::vector<CToolModelSetting>& tools) {
  if (path.empty()) return false;
  // Every tool is checked before anything is written, so a single bad tool leaves the file on disk
  // untouched.
  for (const CToolModelSetting& tool : tools)
    if (CheckToolText(tool) != EToolTextProblem::kNone) return false;
  const std::string text = ToolLibraryText(tools);

  // Write beside the real file (through a link) and rename over it only when
  // every byte is on the disk.
  std::string target = PathFromWide(path);
  char resolved[PATH_MAX];
  // Resolving links makes the rename replace the link's target rather than the link itself.
  if (realpath(target.c_str(), resolved)) target = resolved;
  const std::string folder = std::filesystem::path(target).parent_path().string();
  std::string temporary = (folder.empty() ? std::string(".") : folder) + "/.tool-library-XXXXXX";
  // The temporary file sits in the target's folder, so the rename stays within one file system.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  struct stat replaced {};
  if (stat(target.c_str(), &replaced) == 0) {
    fchmod(fd, replaced.st_mode & 07777);
  } else {
    // umask cannot be read without setting it, so it is set and restored. A new file then gets
    // 0666 minus the mask, as if it had been created normally.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  size_t written = 0;
  bool ok = true;
  while (ok && written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<size_t>(n);
  }
  // fsync runs before the rename so the new content is on disk before it replaces the old file.
  ok = ok && fsync(fd) == 0;
  // close runs first so the descriptor is released even when an earlier step failed, and its error
  // still counts.
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}
