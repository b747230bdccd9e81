// Reading goal-function definitions: the "[GOAL FUNCTIONS]" section of a
// settings file, or the text of the goal-function editor, into the current
// context's goal-function list, with a report that shows the offending line
// and a caret under the token where reading stopped.
//
//   risetime(1) = x2-x1 {1| sf/^/le(10%)!1 sfle(90%)!2}
//
// A definition: a name, "(" trace parameters (numbers), then optionally
// named parameters (identifiers), ")" "=", the expression up to "{", then
// per trace parameter "number | search commands" separated by ";" and
// closed by "}". Lines starting with "*" are comments; "*#Desc#*",
// "*#Arg<n>#*" and "*#ForceDBArg<n>#*" lines carry the description, a
// parameter's description and a parameter's decibel flag.
#pragma once

#include <cstdio>
#include <string>

// Longest line the reader takes (longer lines are refused).
constexpr int kGoalLineRoom = 132;

// Reads the definitions of file (from its current position; a line
// beginning with "[" ends the section and is left unread) or, without a
// file, of text. sourceName becomes each record's sourceFile. *lineNumber
// counts the lines read; *replaced the definitions that replaced one of the
// same name. 0 when every definition was read; -1 after an error, whose
// report has been shown (definitions read before it stay in the list).
int GoalFunctionsRead(std::FILE* file, const char* sourceName, const char* text, int* lineNumber, int* replaced);

// The next line of a text without its line break (a carriage return before
// it removed) and the position moved past it; 0 at the end of the text.
int TextReadLine(const char** position, std::string* line);

// Reads a goal-function file: the definitions after its "[GOAL FUNCTIONS]"
// line (up to the next section), or the whole file when it has none. 0 when
// every definition was read, -1 after an error (reported), -2 when the file
// cannot be opened.
int GoalFunctionFileRead(const char* path, int* replaced);
