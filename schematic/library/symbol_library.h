// A symbol library: a library file whose entries are symbols, loaded from
// their bodies on demand.
#pragma once

#include <memory>
#include <vector>

#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"

class CLibEntry;
class CNameFilterSet;
class CSymbol;
class CSymbolLibraryLink;
struct CNamePair;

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
  // The same for one entry of the library.
  int LoadEntry(CLibEntry* entry, CSymbol** symbol, int* loadedNow = nullptr);
  // The symbol of entry when it is loaded; else null.
  CSymbol* LoadedSymbol(const CLibEntry* entry) const;
  // What a symbol read or derived outside the library's own loading asks
  // of it: its symbols as AKO bases, its path; header aliases go to entry
  // (none without one).
  std::unique_ptr<CSymbolLibraryLink> CreateLink(CLibEntry* entry);
  // Deletes the loaded symbol of entry (nothing when it is not loaded);
  // the symbols derived from it must have been released first.
  void UnloadEntry(const CLibEntry* entry);
  // The loaded symbol of name (when there is one) deleted and read again
  // from its body, and the loaded symbols derived from it bound to the new
  // one: the library holds the saved state again. As FindEntry.
  int ReloadEntry(const char* name, CSymbol** symbol);

  // ---- listings ----
  // The names of every entry without the block marker and their aliases,
  // in index order, as CLibraryFile::ListNames lists them; with a type
  // letter ('\0' for none) only those of entries whose symbol loads and has
  // that type. An entry name is flagged when an earlier entry has it as its
  // name or an alias.
  void ListNamesOfType(CNamePair** records, int* count, char type, int withBase);
  // The description of entry (at most size - 1 characters): the loaded
  // symbol's, else the one its body holds. 0, -1 when a loaded symbol has
  // none, or the reader's code.
  int GetDescription(CLibEntry* entry, char* buffer, int size);
  // The names and aliases of the entries (without block entries when
  // skipBlocks) whose description filter accepts, in a new[]'d array of
  // the library's own texts. 1; 0 without names or count.
  int ListByDescription(const char*** names, int* count, const CNameFilterSet* filter, int skipBlocks);
  // Every loaded symbol whose entry names baseName as its base (any case)
  // is bound to newBase, or with none released from its base. 0; 1 without
  // a base name.
  int RebindAko(const char* baseName, CSymbol* newBase);

 protected:
  void UnloadObjects() override;
  // A removed entry's symbol stays loaded (it may still be shown) without
  // its entry, and goes with the library.
  void OnEntryRemoved(CLibEntry* entry) override;

 private:
  struct Loaded {
    CLibEntry* entry;  // null once the entry was removed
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

// The application's registry of symbol libraries, made on first use, as
// the package one (schematic/libfiles/library_list.h); Destroy... deletes
// it with every library it opened (program end, tests).
class CSymbolLibraryRegistry : public CLibraryRegistry {
 protected:
  CLibraryFile* MakeLibrary() override;
};

CSymbolLibraryRegistry* GetSymbolLibraryRegistry();
void DestroySymbolLibraryRegistry();

// Constructs a symbol library, reads it and adds it to the registry's
// opened libraries: 0, or the reader's code with no library.
int OpenSymbolLibrary(const char* path, CLibraryFile** out);

// A design's list of symbol libraries.
class CSymbolLibraryList : public CLibraryList {
 public:
  int OpenLibrary(const char* path, CLibraryFile** out) override { return OpenSymbolLibrary(path, out); }
  CLibraryFile* FindOpen(const char* path) override;

 protected:
  CLibraryList* GetRegistry() override;
};

// The entry of a symbol name in the libraries of list in order (a library
// is searched only when its name set may hold the name), else, with
// alsoRegistry, in the registry's configured libraries. The entry's symbol
// is loaded into *symbol (when given); *loadedNow (when given) says whether
// it was read just now. Null when not found.
CLibEntry* FindLibraryEntry(CLibraryList* list, const char* name, int alsoRegistry, CSymbol** symbol,
                            int* loadedNow);
