// Reading an NC program (G-code text) into the element array: one element
// per piece of the file, with the tool position, feedrate and G-code state
// after each line and the arcs already broken into polylines.
//
// The dialect: motion G00 to G03 (also written G0 to G3), planes G17 to G19,
// G90 and G91, the addresses X, Y, Z, I, J, K and F, comments from "(" or
// ";" to the end of the line, and axis values without a decimal point
// scaled by the least input increment.  Everything else on a line is
// ignored without a message (sequence numbers, M, S, T and other words,
// other G codes, R words, lower-case words, a block-skip slash), and every
// line becomes an element.
//
// A piece is at most 259 bytes of the file: a whole line with its line
// feed, or, for a longer line, its first bytes up to the last character
// boundary at or before 259 and then the following pieces of the same line.
// CR LF counts as one line feed.  A file that is valid UTF-8 is read as it
// is; any other file as code page 932 (Shift-JIS), each text converted to
// UTF-8.
#pragma once

#include <cstdio>

#include "nc/ZtNcCode.h"
#include "plugin_interface/ModelExchange.h"

// The longest piece in bytes.
constexpr int kNcMaxPieceBytes = 259;

// Reads the file at path (UTF-8) into array with the array's start point,
// rapid feedrate, arc precision and least input increment.  progress, when
// not null, is called with (pieces read, piece count) before each piece; a
// return of 0 cancels.  That is a million calls for a million lines, so a
// progress function that redraws or pumps events must return at once most
// of the time: looking at the clock every 1024th call and doing its work
// when 50 ms have passed costs about a nanosecond a call.  Returns 1 when the array holds the program (at
// least one element), 0 when cancelled, -1 when the path is null, the file
// cannot be opened or read, is no regular file, is empty, or the program
// does not fit into the array's memory limit.  On 0 and -1 the array is
// empty.
int ReadNcProgram(const char* path, CZtNcCodePtrArray& array, ProgressCallback progress = nullptr);

// The same on an open stream read from its current position; the stream
// must be seekable (it is read twice).  1 at the end of the stream, 0 on
// cancel, -1 on failure, the array empty unless 1.
int ReadNcStream(std::FILE* file, CZtNcCodePtrArray& array, ProgressCallback progress = nullptr);

// Interprets one line (UTF-8, NUL-terminated): updates modalFlags, sets the
// word bits of the addresses it holds in wordFlags, moves position by X, Y
// and Z (absolutely or, in G91, incrementally), sets the components of ijk
// that I, J and K give and feedrate from F.  Numbers are read without
// regard to the locale.  False only for a null text.
bool ParseNcLine(const char* text, int& modalFlags, int& wordFlags, CZtNcPoint& position, CZtNcPoint& ijk,
                 float& feedrate, float leastInputIncrement);
