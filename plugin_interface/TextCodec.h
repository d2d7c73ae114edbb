// Conversions between the viewer's wide text and the narrow encodings it
// meets: UTF-8 at the plug-in boundary and in paths, code page 932 in shop
// files.  Every conversion of the program goes through here.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to wide text.  Bytes that are not valid UTF-8 become U+FFFD each, so
// a damaged name still shows what can be read.
std::wstring WideFromUtf8(std::string_view text);

// Wide text to UTF-8.  Code points that cannot be encoded become '?'.
std::string Utf8FromWide(std::wstring_view text);

// Code page 932 (Shift-JIS) to wide text; undecodable bytes become U+FFFD.
std::wstring WideFromCp932(std::string_view text);

// Wide text to code page 932; characters without a mapping become '?'.
std::string Cp932FromWide(std::wstring_view text);

// File paths keep their bytes.  A path that is not valid UTF-8 (a Shift-JIS
// name from an old archive) turns into wide text where each byte that does
// not decode becomes the lone surrogate U+DC00 + byte, and turns back into
// the same bytes.  Valid UTF-8 converts as WideFromUtf8 does.
std::wstring WideFromPath(std::string_view bytes);
std::string PathFromWide(std::wstring_view path);
// A path as a person reads it: bytes kept by WideFromPath are shown as
// code page 932 when the whole path reads that way, else as U+FFFD.
std::wstring DisplayTextOfPath(std::wstring_view path);

// Length of the well-formed UTF-8 character at the start of text, or 0
// when text does not start with one.
size_t Utf8CharacterLength(std::string_view text);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);
