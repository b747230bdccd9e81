// The viewer's definition files (.prb): text files of sections that start
// at a line holding "[DISPLAYS]", "[MACROS]" or "[GOAL FUNCTIONS]" (any
// case) and hold display records, macro definitions and goal-function
// definitions. Each data file has its own .prb file beside it; a
// program-wide one can be named by the setting "prbfile" and another by the
// option -p. This module owns reading them into the current context,
// rewriting one entry (through a temporary file beside the file that then
// takes its place), building a .prb file from the older zovad.mac,
// zovad.dsp and zovad.gf, and the report of definitions that replaced
// ones in memory.
#pragma once

#include <string>

// Kinds of a request.
constexpr int kPrbDisplays = 1;
constexpr int kPrbMacros = 2;
constexpr int kPrbGoalFunctions = 3;
constexpr int kPrbAll = 4;
// Rewrite modes.
constexpr int kPrbSave = 1;
constexpr int kPrbDelete = 2;
constexpr int kPrbClear = 3;

// Reads the sections of the requested kinds of path into the current
// context (the displays "LAST DISPLAY" and "LAST SESSION" only with
// keepAutomatic). 1 when read, 0 when it cannot be opened ("Cannot open
// file '%s'" when complain is set). With report, the definitions that
// replaced ones in memory are reported.
int ReadPrbFile(const char* path, int keepAutomatic, int kinds, int report, int complain);

// Replaces (save), removes (delete) or empties (clear) one entry of the
// section of kind (1 displays, 2 macros, 3 goal functions) of path: the
// display name, the whole definition text (macros; goal functions when
// saving) or the goal function's name (goal functions when deleting). 1
// done, -2 a delete of an entry the file does not hold (the file is left
// as it was), -1 failure (reported; the file is left as it was).
int UpdatePrbFile(const char* path, int kind, const char* entry, int mode);

// Loads the definitions of a data file into the current context: the
// goal functions and displays emptied, the program-wide file (may be null
// or empty), the data file's own .prb (offering to build it when missing
// and offerCreate is set), the file of the option -p (extraPrbPath, may be
// null), then the current display name.
void LoadDefinitionsForDataFile(const char* programPrbPath, const char* dataFilePath, int offerCreate,
                                const char* extraPrbPath = nullptr);

// Offers to build prbPath from zovad.mac, zovad.dsp and zovad.gf of its
// directory. False when the file could not be created or an old file not
// read; true otherwise (also when nothing was there or the answer was No).
bool OfferLocalPrbFile(const char* prbPath);

// The text of goal function name in the [GOAL FUNCTIONS] section of path,
// its lines each followed by "\r\n" with withLineEnds (else "\n"). 1 with
// the text, 0 when not found or the file does not open ("Cannot open file
// '%s'").
int FindGoalFunctionText(const char* path, const char* name, std::string* text, int withLineEnds);

// The name of a goal-function definition (after comment lines and
// blanks, up to a blank, line break or "("; "(" must follow). 1 with the
// name, 0 when there is none.
int GoalFunctionName(const char* definition, std::string* name);

// The report of definitions that replaced ones of the same name while
// path was read (nothing when every count is 0).
std::string ReplacedDefinitionsText(const char* path, int macros, int displays, int goalFunctions);
void ReportReplacedDefinitions(const char* path, int macros, int displays, int goalFunctions);

// The program-wide .prb file: the setting "prbfile" of section "Zovad" of
// the suite ini file; "" when it is not set or holds "(none)".
std::string ProgramPrbFile();

// The path with its extension replaced by "prb" (or "prb" added).
std::string PrbPathForDataFile(const char* dataFilePath);
