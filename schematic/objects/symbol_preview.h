// The symbol wizard's preview step: the symbol the wizard describes is
// generated into a temporary library file, read back from it and copied
// into a preview object that the wizard page shows.
#pragma once

#include <memory>

#include "platform/framework/cstring.h"

class CSymbol;

// What the symbol wizard's pages have gathered.
struct CSymbolWizardData {
  CString name;         // the new symbol's name
  CString description;  // the symbol description; empty until a page gives one
  CString libraryName;  // the model library that defines the symbol's model
};

// The preview shown by the wizard: it owns its symbol.
class CSymbolPreview {
 public:
  explicit CSymbolPreview(std::unique_ptr<CSymbol> symbol);
  ~CSymbolPreview();
  CSymbol* GetSymbol() const { return m_symbol.get(); }

 private:
  std::unique_ptr<CSymbol> m_symbol;
};

class CSymbolPreviewStep {
 public:
  explicit CSymbolPreviewStep(const CSymbolWizardData* data) : m_data(data) {}

  // A copy of the name held by the wizard's data.
  CString GetWizardName() const;
  // The preview of the described symbol (the caller owns it), or null when
  // there is no description yet, no temporary file can be made or the
  // symbol cannot be generated or read back. The wait cursor shows
  // meanwhile; the temporary library file never outlives the call.
  std::unique_ptr<CSymbolPreview> BuildPreviewSymbol() const;

 private:
  const CSymbolWizardData* m_data;
};
