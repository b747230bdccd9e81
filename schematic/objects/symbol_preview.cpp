// The symbol wizard's preview: generation into an exclusively created
// temporary library file, reading it back, and removal of the file.
#include "schematic/objects/symbol_preview.h"

#include "common/fsquery.h"
#include "common/tempfile.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_generator.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/busy_indicator.h"

namespace {

// Reads the symbol back from the generated library and copies it.
std::unique_ptr<CSymbol> ReadBack(const CPathName& path, const char* name) {
  CSymbolLibrary library;
  if (library.Read(path) != 0) return nullptr;
  CSymbol* found = nullptr;
  if (library.FindEntry(name, &found) != 0 || !found) return nullptr;
  auto copy = std::make_unique<CSymbol>(name);
  if (copy->AssignFrom(*found) != 0) return nullptr;
  return copy;
}

}  // namespace

CSymbolPreview::CSymbolPreview(std::unique_ptr<CSymbol> symbol) : m_symbol(std::move(symbol)) {}

CSymbolPreview::~CSymbolPreview() = default;

CString CSymbolPreviewStep::GetWizardName() const { return m_data->name; }

std::unique_ptr<CSymbolPreview> CSymbolPreviewStep::BuildPreviewSymbol() const {
  CBusyScope busy(BusyPointer::kSystemWait);
  if (m_data->description.IsEmpty()) return nullptr;
  // The name is reserved by creating the file exclusively in the temporary
  // directory, so no other program can slip a file in under it.
  CPathName path;
  if (MakeTempFileName(path, "kpv", nullptr, nullptr, "slb", true) != 0) return nullptr;
  const CString name = GetWizardName();
  std::unique_ptr<CSymbolPreview> preview;
  if (GenerateSymbol(m_data->libraryName.c_str(), path.m_fullPath.c_str(), name.c_str()) == GENERATE_SYMBOL_DONE) {
    std::unique_ptr<CSymbol> symbol = ReadBack(path, name.c_str());
    if (symbol) preview = std::make_unique<CSymbolPreview>(std::move(symbol));
  }
  PathDeleteFile(path.m_fullPath.c_str());
  return preview;
}
