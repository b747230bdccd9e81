// Symbol templates by model kind: the built-in table, which a user template
// file can override kind by kind.
//
// Only what the symbol generation from models calls is declared here so
// far; the library side of the design files defines it.
#pragma once

// Loads the user templates of a symbol-library text file whose symbols are
// named after the model kinds; each replaces the built-in template of its
// kind for the rest of the program's run. 0, or nonzero when the file
// cannot be read.
int LoadUserSymbolTemplates(const char* path);
// The template text of a model kind (the symbol body after its first
// line); null for a kind without one.
const char* GetSymbolTemplate(int kind);
