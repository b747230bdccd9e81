// Filling a symbol library with a ready-made symbol for every model of a
// simulation model library.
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
// file of user templates loaded first. Both libraries are closed on every
// path.
int GenerateModelSymbols(const CString& modelLibraryPath, const CString& symbolLibraryPath,
                         const char* templatePath);

// The symbol text of a model from its kind's template: "*symbol NAME" and
// a line end, then the template with every back-quote M and back-quote S
// replaced by the model name; any other back-quote pair is kept as it is.
CString BuildModelSymbolText(const char* modelName, const char* templateText);
