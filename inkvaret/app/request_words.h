// The request words other programs send a running editor as application
// text (command 30): GOTO n or n:m, FILE OPEN "path", FILE SAVE,
// FILE PROMPTSAVE. Words are separated by blanks, tabs, carriage returns
// and line feeds and compared ignoring letter case; unknown words are
// skipped. The reading is kept apart from carrying the requests out so
// that a request that cannot be read as a whole changes nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

struct EditorRequest {
  enum Kind { kGoto, kFileOpen, kFileSave, kFilePromptSave };
  Kind kind = kGoto;
  UINT line = 0;     // kGoto: 1-based line
  UINT column = 0;   // kGoto: 1-based column (1 when the word gave none)
  std::string path;  // kFileOpen
};

// Reads text into requests, in order. False when the request cannot be
// read as a whole (a double quote opened and never closed, a number past
// 4294967295): requests is then empty and nothing is to be done.
bool ReadRequestWords(const char* text, std::vector<EditorRequest>* requests);

// Reads "n:m" or "n" (the forms of "%u:%u" and "%u": white space and a plus
// sign before a number are taken, a minus sign is no number): the numbers
// read (0, 1 or 2), or -1 when a number is past 4294967295 (nothing set
// then).
int ReadLineColumn(const char* text, UINT* line, UINT* column);
