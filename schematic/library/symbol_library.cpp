#include "schematic/library/symbol_library.h"

#include "schematic/library/lib_index.h"

CSymbolLibrary::CSymbolLibrary() : CLibraryFile(new CSymbolIndex) {}

CSymbolLibrary::~CSymbolLibrary() { UnloadObjects(); }

void CSymbolLibrary::UnloadObjects() {
  CLibraryFile::UnloadObjects();
  if (m_freeSymbols != nullptr) m_freeSymbols(&m_loaded);
}
