// Symbol library files, the application's registry of them and the
// designs' lists of symbol libraries.
#include "schematic/library/symbol_library.h"

#include "schematic/libfiles/lib_index.h"

// Ties symbol libraries to the general library code: each one is a library file with a symbol
// index, and one lazily made registry opens them for the design lists.
CSymbolLibrary::CSymbolLibrary() : CLibraryFile(new CSymbolIndex) {}

CSymbolLibrary::~CSymbolLibrary() { UnloadObjects(); }

// The destructor has to call this itself, because m_loaded is gone once the base destructor runs.
// m_freeSymbols stays null until a symbol has been loaded, so there is nothing to free before
// that.
void CSymbolLibrary::UnloadObjects() {
  CLibraryFile::UnloadObjects();
  if (m_freeSymbols != nullptr) m_freeSymbols(&m_loaded);
}

// ---------------------------------------------------------------------------
// The registry and the design lists

namespace {

CSymbolLibraryRegistry* g_symbolRegistry = nullptr;

}  // namespace

CLibraryFile* CSymbolLibraryRegistry::MakeLibrary() { return new CSymbolLibrary; }

CSymbolLibraryRegistry* GetSymbolLibraryRegistry() {
  if (g_symbolRegistry == nullptr) g_symbolRegistry = new CSymbolLibraryRegistry;
  return g_symbolRegistry;
}

void DestroySymbolLibraryRegistry() {
  delete g_symbolRegistry;
  g_symbolRegistry = nullptr;
}

int OpenSymbolLibrary(const char* path, CLibraryFile** out) { return GetSymbolLibraryRegistry()->OpenLibrary(path, out); }

CLibraryFile* CSymbolLibraryList::FindOpen(const char* path) { return GetSymbolLibraryRegistry()->FindOpen(path); }
CLibraryList* CSymbolLibraryList::GetRegistry() { return GetSymbolLibraryRegistry(); }
