#include "schematic/objects/model_symbols.h"

#include <cstdlib>

#include "common/pathname.h"
#include "schematic/library/model_library.h"
#include "schematic/library/symbol_library_file.h"
#include "schematic/library/symbol_templates.h"

CString BuildModelSymbolText(const char* modelName, const char* templateText) {
  CString text("*symbol ");
  text += modelName;
  text += "\n";
  for (const char* p = templateText; *p; ++p) {
    if (*p == '`' && (p[1] == 'M' || p[1] == 'S')) {
      text += modelName;
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

int GenerateModelSymbols(const CString& modelLibraryPath, const CString& symbolLibraryPath,
                         const char* templatePath) {
  modLib* models = modLib::Open(CPathName(modelLibraryPath));
  if (!models) return MODEL_SYMBOLS_MODEL_LIBRARY_FAILED;
  ptSymLib* symbols = ptSymLib::Open(CPathName(symbolLibraryPath));
  if (!symbols) {
    models->Close();
    return MODEL_SYMBOLS_SYMBOL_LIBRARY_FAILED;
  }
  // A template file that cannot be read leaves the built-in templates.
  if (templatePath) LoadUserSymbolTemplates(templatePath);

  for (char* name = models->FirstModelName(); name; name = models->NextModelName()) {
    const int kind = models->GetModelKind(name);
    const char* templateText = kind > 0 ? GetSymbolTemplate(kind) : nullptr;
    if (templateText) {
      const CString text = BuildModelSymbolText(name, templateText);
      if (symbols->HasSymbol(name)) symbols->RemoveSymbol(name);
      symbols->AddSymbol(name, text);
    }
    std::free(name);
  }

  const int written = symbols->Write();
  symbols->Close();
  models->Close();
  return written == 0 ? MODEL_SYMBOLS_DONE : MODEL_SYMBOLS_WRITE_FAILED;
}
