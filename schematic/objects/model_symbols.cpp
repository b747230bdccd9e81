/*
 * Walks the models of one library by name, builds symbol text for those with a positive device
 * code, and saves the symbol file once after the walk. Template overrides have to be loaded before
 * the walk, as the texts are built during it.
 */
#include "schematic/objects/model_symbols.h"

#include <cstdlib>

#include "common/pathname.h"
#include "schematic/modelfiles/model_library.h"
#include "schematic/modelfiles/symbol_index_file.h"
#include "schematic/modelfiles/symbol_templates.h"

int GenerateModelSymbols(const CString& modelLibraryPath, const CString& symbolLibraryPath,
                         const char* templatePath) {
  modLib models{CPathName(modelLibraryPath)};
  if (!models.isValid()) return MODEL_SYMBOLS_MODEL_LIBRARY_FAILED;
  ptSymLib symbols{CPathName(symbolLibraryPath)};
  if (symbols.GetState() == -1) return MODEL_SYMBOLS_SYMBOL_LIBRARY_FAILED;
  if (templatePath) LoadTemplateOverrides(templatePath);

  for (char* name = models.firstName(0); name; name = models.nextName(0)) {
    const int kind = models.devCodeOf(name);
    // A null text, like a code of 0 or less, leaves an existing symbol of that name untouched.
    char* text = kind > 0 ? TemplateSymbolText(kind, name, name) : nullptr;
    if (text) {
      if (symbols.Contains(name)) symbols.Remove(name);
      symbols.Add(name, nullptr, text);
      std::free(text);
    }
    std::free(name);
  }
  return symbols.Save() == 0 ? MODEL_SYMBOLS_DONE : MODEL_SYMBOLS_WRITE_FAILED;
}
