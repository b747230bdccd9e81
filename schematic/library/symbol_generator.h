// Symbols generated from a subcircuit definition.
#pragma once

// Writes the text of the symbol symbolName, for the library named
// libraryName, into the file at path (which exists and is replaced): 0 on
// success.
int GenerateSubcircuitSymbol(const char* path, const char* symbolName, const char* libraryName);
