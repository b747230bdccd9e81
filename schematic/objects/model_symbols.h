// Filling a symbol index file with a ready-made symbol for every model of a
// simulation model library that has a template of its kind.
#pragma once

#include "platform/framework/cstring.h"

// Results of GenerateModelSymbols.
enum ModelSymbolsResult : int {
  MODEL_SYMBOLS_DONE = 0,
  MODEL_SYMBOLS_MODEL_LIBRARY_FAILED = 1,   // the model library did not open
  MODEL_SYMBOLS_SYMBOL_LIBRARY_FAILED = 2,  // the symbol library did not open
  MODEL_SYMBOLS_WRITE_FAILED = 3,           // the symbol library could not be written
};

// Builds one symbol per model whose kind has a template and puts it into
// the symbol library, replacing a symbol of the same name (the new one goes
// to the end), then writes the library. templatePath (null: none) names a
// template library loaded first, whose symbols replace the built-in
// templates of their names. Both libraries are closed on every path.
int GenerateModelSymbols(const CString& modelLibraryPath, const CString& symbolLibraryPath,
                         const char* templatePath);
