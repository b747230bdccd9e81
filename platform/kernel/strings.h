// String tables: each program links its compiled table(s) and registers them
// at start-up; LoadString reads from them. Also the system's comparison of
// texts without regard to letter case.
#pragma once

#include <cstddef>

#include "platform/kernel/wintypes.h"

struct StringTableEntry {
  UINT id;
  const char* text;
};

// Adds a table; a later table wins for an id that two tables hold.
void RegisterStringTable(const StringTableEntry* entries, std::size_t count);
// Adds a table of texts a program may give otherwise (a library's): an id
// that already has a text keeps it, and any table registered later with
// RegisterStringTable replaces them, so the program's own texts win in
// whatever order the tables come.
void RegisterDefaultStringTable(const StringTableEntry* entries, std::size_t count);

// Adds a table that belongs to one module (a shared library's own texts,
// whose ids may repeat those of the program or of other libraries):
// LoadString with that module's handle finds these first.
void RegisterModuleStringTable(HINSTANCE module, const StringTableEntry* entries, std::size_t count);

// Copies the text of id into buf (cut to size - 1 characters, NUL-terminated)
// and returns its length; 0 with an empty buf when the id has no text.
int LoadString(HINSTANCE instance, UINT id, char* buf, int size);

// Order of two code page 1252 texts without regard to letter case, as the
// system compares names: letters compare in lower case, so the separator '\\'
// and the marks between 'Z' and 'a' come before every letter. Negative, 0 or
// positive; a null text reads as empty.
int lstrcmpi(const char* a, const char* b);
// Lower case of the code page 1252 letters among the first length bytes of
// text, in place (NUL bytes are ordinary bytes here); answers length.
DWORD CharLowerBuff(char* text, DWORD length);
// The first length bytes of oem, characters of the OEM code page (437),
// as code page 1252 characters in text (which may be oem itself); a
// character that code page 1252 does not hold becomes '?'. FALSE when a
// text is missing.
BOOL OemToCharBuff(const char* oem, char* text, DWORD length);
