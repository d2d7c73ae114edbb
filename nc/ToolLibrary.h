// The tool library file: CSV in code page 932 (Shift JIS), CR LF line ends,
// a header line naming the columns and one record per tool.
//
//   ToolName,Zmove,EffectiveLength,...,HolderLength
//   "T1",0.000000,20.000000,...,0.000000
//
// Names and paths are written between double quotes; a double quote inside
// them is written twice, so every text reads back as it was written.  Files
// of other programs that leave a quote single are read as they mean it: a
// quoted field ends at a quote followed by a comma or the line end.
// Numbers are written with six decimals and a '.' whatever the locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nc/ToolModelSetting.h"

// The sixteen columns in the order they are written.
extern const char* const kToolLibraryColumns[16];

// A library file longer than this is not a tool library (a few hundred
// thousand tools); reading it gives false instead of filling the memory.
constexpr long long kToolLibraryMaxBytes = 64ll << 20;

// Lines are read at most this many bytes at a time; a longer line arrives in
// pieces, each read as a line.
constexpr size_t kToolLibraryPieceBytes = 1039;

// Reads the tools of a library file (path in the program's wide form).
// False when the file cannot be opened, is too large or has no first line;
// true otherwise, also without tools.  Records with an empty name are
// skipped; a relative file name is made absolute against the file's folder.
bool ReadToolLibrary(const std::wstring& path, std::vector<CToolModelSetting>& tools);

// Reads a library from memory; folder makes relative file names absolute
// (empty: they stay as they are).
bool ReadToolLibraryText(std::string_view bytes, const std::wstring& folder,
                         std::vector<CToolModelSetting>& tools);

// Why a tool cannot be written so that it reads back the same.
enum class EToolTextProblem {
  kNone,
  kNotCp932,      // a name or path holds a character code page 932 lacks
  kLineBreak,     // a name or path holds a line break
  kRecordTooLong  // the record would arrive in pieces
};
EToolTextProblem CheckToolText(const CToolModelSetting& tool);

// The file's bytes: header and records, each line ending in CR LF.  Texts
// are converted to code page 932; call CheckToolText first.
std::string ToolLibraryText(const std::vector<CToolModelSetting>& tools);

// Writes the tools to path through a temporary file renamed over it, so a
// failed write leaves the old library as it was.  False when a tool fails
// CheckToolText, when the path is empty, or when the file cannot be written.
bool WriteToolLibrary(const std::wstring& path, const std::vector<CToolModelSetting>& tools);
