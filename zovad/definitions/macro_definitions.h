// The viewer's macros: named, optionally parameterised text substitutions
// of trace expressions, one definition per line ("name(a, b) = body" or
// "name = body"), kept per window in the current context's list sorted by
// name without regard to case. This module owns the definition syntax and
// its checks, the reading of a definition file's [MACROS] section, the
// Macros dialog's add, modify and delete (each rewriting the .prb file),
// and the dialog's listing. The expansion is expression/macro_expansion.*.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "zovad/context/viewer_lists.h"

using MacroDef = MacroDefinition;

// Names and definitions longer than this are refused.
constexpr int kMacroMaxLength = 500;
// A [MACROS] line of this many characters or more is refused.
constexpr int kMacroLineLimit = 502;

// Codes of ParseMacroDef.
enum MacroParseCode {
  kMacroMade = 0,
  kMacroMadeWithWarning = 1,  // a parameter the body does not use
  kMacroIgnored = 2,          // a comment or blank line
  kMacroNoMemory = -1,
  kMacroMissingArgument = -2,
  kMacroIncompleteLine = -3,
  kMacroNoDefinition = -4,
  kMacroParameterSyntax = -5,
  kMacroDuplicate = -6,
  kMacroIllegalName = -7,
  kMacroNameSyntax = -8,
  kMacroTooLong = -9,
  kMacroMismatched = -10,
};

// Parses one definition line of file path (its 1-based line lineNumber).
// Codes 0 and 1 give the new unlinked record in *macroOut; every code but
// 0 and 2 gives the file-style message in *messageOut. A name already in
// the current context's list is a duplicate unless allowExisting is set.
int ParseMacroDef(int allowExisting, const char* path, int lineNumber, const char* text, std::string* messageOut,
                  MacroDefinition** macroOut);

// The name a definition text starts with (after blanks); "" when none.
std::string MacroDefName(const char* text);
// 1 for a name no macro may take (function names, V, IDB, SVM, VB1 ...).
int MacroNameReserved(const char* name);

// Puts macro into the current context's list in name order; a macro of
// the same name (any case) is freed and replaced: 1 then, else 0.
int MacroInsertSorted(MacroDefinition* macro);
// The macro of that name (any case) in the current context's list.
MacroDefinition* MacroFind(const char* name);

// Reads a [MACROS] section from file (positioned after its tag line) up to
// the next line beginning with "[", which is left to be read again.
// *lineCounter counts the lines read; *replacedCount the macros that
// replaced one of the same name. Each message is shown in its own box. 0,
// or -1 when reading stopped for lack of memory (the file is then closed).
int ReadMacroSection(std::FILE* file, const char* path, int* lineCounter, int* replacedCount);

// The Macros dialog's operations on the current context's list and on the
// .prb file at path (when path is given): the parse code (0 or 1 done),
// with the dialog's message shown for every code but 0 and 2. ModifyMacro
// replaces *record (the new record is left there; a renamed macro's old
// line is removed from the file); DeleteMacro removes and frees *record
// (null afterwards) and answers the file's rewrite result (1, -2 when the
// file did not hold it, -1 failure).
int AddMacro(const char* text, const char* path);
int ModifyMacro(MacroDefinition** record, const char* text, const char* path);
int DeleteMacro(MacroDefinition** record, const char* path);

// The Macros dialog's list: one line per macro ("A(x, y) = body" or
// "A = body", at most 505 characters, a longer one ending in "...").
// *countOut is the number of macros; *rowsInOut (the rows suggested
// before, 0 at first) becomes ceil(count / columns) + 2 with columns =
// 508 / (longest line + 4), capped at windowTextRows - 5 and never below
// the value given.
std::vector<std::string> ListMacros(int* countOut, int* rowsInOut, int windowTextRows);

// Frees every macro of the current context's list.
void FreeMacros();
