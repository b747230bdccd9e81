// A symbol library: a library file whose entries are symbols, loaded from
// their bodies on demand.
#pragma once

#include <vector>

#include "schematic/library/library_file.h"

class CLibEntry;
class CSymbol;

class CSymbolLibrary : public CLibraryFile {
 public:
  CSymbolLibrary();
  ~CSymbolLibrary() override;
  CSymbolLibrary(const CSymbolLibrary&) = delete;
  CSymbolLibrary& operator=(const CSymbolLibrary&) = delete;

  // The symbol of a name or alias, read from its body on first use (owned
  // by the library) into *symbol; *loadedNow (when given) says whether it
  // was read just now. 0, 3220 ("Part not found") without such an entry, or
  // the symbol reader's code (1007 when the body cannot be reached).
  int FindEntry(const char* name, CSymbol** symbol, int* loadedNow = nullptr);

 protected:
  void UnloadObjects() override;

 private:
  struct Loaded {
    CLibEntry* entry;
    CSymbol* symbol;
  };
  // Symbols read so far, with their entries.
  std::vector<Loaded> m_loaded;
  // Entries whose symbols are being read (an AKO base is read meanwhile).
  std::vector<CLibEntry*> m_reading;
  // Frees them: set by the first FindEntry, so that a library whose symbols
  // are never read does not need the symbol code.
  void (*m_freeSymbols)(std::vector<Loaded>*) = nullptr;
};
