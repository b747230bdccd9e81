// Handing a file to an outside program (a text editor, a layout or model
// tool) whose command line is a user setting.
#pragma once

#include "platform/framework/cstring.h"

// Result of RunCommandOnFile when another program of the suite holds the
// file; also the id of its warning text.
constexpr int kFileHeldByAnotherProgram = 2610;

// What a program does with a file the application manager did not grant
// (path): says so in its own way and answers its code.
using FileHeldReport = int (*)(const char* path);

// Where a command's "%f" mark is looked for: at the start of an argument
// (the rest of that argument follows the path), or anywhere in the
// arguments (the first one found is the path's place, as in "--open=%f").
enum class PathMark { kArgumentStart, kAnywhere };

// Starts command for the file at path (null or empty: no file). The first
// "%f" (either case) that mark allows is where the path goes, with
// whatever follows the mark after it; without one the path is appended.
// The path is quoted so that it reaches the program as one argument, and
// no shell is involved. While the program is being started the file is
// requested from the application manager ("\"<path>\" 1"); a file another
// program holds is not passed on and nothing is started.
// Answers 1 when the program started, 0 when it could not be started (a
// warning says why); for a held file held's answer, or without held
// kFileHeldByAnotherProgram after a warning naming the file.
int RunCommandOnFile(const char* command, const char* path, FileHeldReport held = nullptr,
                     PathMark mark = PathMark::kArgumentStart);

// text as one command-line argument by the usual rules of program
// start-up: in double quotes, an embedded quote escaped with a backslash
// and the backslashes just before a quote (or before the closing quote)
// doubled.
CString QuoteCommandArgument(const char* text);
