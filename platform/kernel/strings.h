// String tables: each program links its compiled table(s) and registers them
// at start-up; LoadString reads from them.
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

// Copies the text of id into buf (cut to size - 1 characters, NUL-terminated)
// and returns its length; 0 with an empty buf when the id has no text.
int LoadString(HINSTANCE instance, UINT id, char* buf, int size);
