// Paths and command lines as the viewer handles them, with no user
// interface: splitting a path, splitting and joining a command line, and
// finding the file a damaged name stands for.  Wide paths carry the bytes of
// names that are not UTF-8 as WideFromPath gives them.
#pragma once

#include <string>
#include <vector>

// Splits a path into folder (with its trailing separator), name and
// extension (with its point).  A leading point is part of the name.
struct SplitPath {
  std::wstring folder, name, extension;
};
SplitPath SplitFilePath(const std::wstring& path);

// Splits a command line: white space separates arguments; an argument that
// begins with a double quote runs, without its quotes, to the next double
// quote followed by white space or the end of the line.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);
// Joins arguments into a command line that SplitCommandLine takes apart
// into the same arguments, unless one of them holds a double quote directly
// followed by white space (space, tab, CR or LF): the line has no escape, so
// that quote would end the argument.  Arguments split from a line never
// hold one.
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);

// A file dialog or a settings file may hand over a name whose bytes were not
// UTF-8 with U+FFFD in their place.  When path does not exist, each name in
// it that holds U+FFFD is matched against the entries of its folder, a run of
// U+FFFD standing for a run of bytes that are not UTF-8; when exactly one
// entry matches, its real bytes are taken.  Returns the path that exists, or
// path itself when there is none or more than one.
std::wstring RecoverDamagedPath(const std::wstring& path);
