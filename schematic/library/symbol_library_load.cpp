// Loading symbols from their entry bodies: kept apart from the library file
// code so that programs which never read a symbol do not pull the symbol
// model in.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/containers.h"
#include "common/managedfile.h"
#include "platform/framework/cstring.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/name_filter.h"
#include "schematic/libfiles/name_pair.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"

namespace {

// Reads symbols from their entry bodies on demand and keeps them in m_loaded, where later requests
// find them again. Lookups by name go through FindEntry to LoadEntry, which hands the reader a
// LibraryLink; the link leads back into FindEntry when a symbol needs its base, so loading is
// recursive. m_reading records the entries in progress and stops circular bases. Reloading and
// rebinding keep derived symbols off deleted ones, and the listings at the end use loaded symbols
// or read descriptions straight from the bodies.
constexpr int kErrPartNotFound = 3220;  // "Part not found"

// What the symbol reader asks of the library it reads from: AKO bases,
// header aliases and the path for messages.
class LibraryLink : public CSymbolLibraryLink {
 public:
  LibraryLink(CSymbolLibrary* library, CLibEntry* entry) : m_library(library), m_entry(entry), m_path(library->GetPath()) {}
  // This re-enters the library while another symbol is still being read. Any failure, including a
  // base that is itself in progress, reaches the reader as null.
  CSymbol* FindSymbol(const char* name) override {
    CSymbol* found = nullptr;
    return m_library->FindEntry(name, &found) == 0 ? found : nullptr;
  }
  int SetAliases(CSymbol*, const char* list) override {
    // A link made without an entry has nowhere to put aliases; they are dropped and the call still
    // succeeds.
    if (m_entry == nullptr) return 0;
    std::vector<std::string> names(1);
    for (const char* p = list != nullptr ? list : ""; *p != '\0'; ++p) {
      if (*p == ',')
        names.emplace_back();
      else
        names.back() += *p;
    }
    // The pointers refer into names, so they are taken after that vector has stopped growing.
    // Empty pieces are left out: "A,,B" yields the two aliases A and B.
    std::vector<const char*> texts;
    for (const std::string& n : names)
      if (!n.empty()) texts.push_back(n.c_str());
    // The name set is made on demand, since the aliases are entered with it and FindIn passes over
    // a library that has none.
    if (m_library->names == nullptr) m_library->names = new CNameSet(kEntryNameSetBytes, 0x4000);
    m_entry->SetAliases(texts.data(), static_cast<int>(texts.size()), m_library->names);
    return 0;
  }
  const char* GetPath() const override { return m_path; }

 private:
  CSymbolLibrary* m_library;
  CLibEntry* m_entry;
  CString m_path;
};

}  // namespace

int CSymbolLibrary::FindEntry(const char* name, CSymbol** symbol, int* loadedNow) {
  *symbol = nullptr;
  if (loadedNow != nullptr) *loadedNow = 0;
  CLibEntry* entry = index->FindEntry(name);
  if (entry == nullptr) return kErrPartNotFound;
  return LoadEntry(entry, symbol, loadedNow);
}

CSymbol* CSymbolLibrary::LoadedSymbol(const CLibEntry* entry) const {
  // Symbols of removed entries stay in m_loaded with a null entry, so a null argument would
  // otherwise match one of them.
  if (entry == nullptr) return nullptr;
  for (const Loaded& l : m_loaded)
    if (l.entry == entry) return l.symbol;
  return nullptr;
}

std::unique_ptr<CSymbolLibraryLink> CSymbolLibrary::CreateLink(CLibEntry* entry) {
  return std::make_unique<LibraryLink>(this, entry);
}

void CSymbolLibrary::UnloadEntry(const CLibEntry* entry) {
  for (auto it = m_loaded.begin(); it != m_loaded.end(); ++it)
    if (it->entry == entry) {
      delete it->symbol;
      // The erase invalidates the iterator, so the function must return at once; an entry has at
      // most one loaded symbol.
      m_loaded.erase(it);
      return;
    }
}

void CSymbolLibrary::OnEntryRemoved(CLibEntry* entry) {
  for (Loaded& l : m_loaded)
    if (l.entry == entry) l.entry = nullptr;
}

// Works in a fixed order: release the derived symbols, delete the old one, read the new one, bind
// the derived symbols to it. Pointers to the old symbol held elsewhere are invalid afterwards, so
// callers must go on with *symbol.
int CSymbolLibrary::ReloadEntry(const char* name, CSymbol** symbol) {
  *symbol = nullptr;
  CLibEntry* entry = index->FindEntry(name);
  if (entry == nullptr) return kErrPartNotFound;
  if (LoadedSymbol(entry)) {
    // The derived symbols must not keep the old one while it goes.
    RebindAko(entry->name, nullptr);
    UnloadEntry(entry);
  }
  const int rc = LoadEntry(entry, symbol);
  // Derived symbols are bound again only after a successful read; after a failure they stay
  // released from their base.
  if (rc == 0) RebindAko(entry->name, *symbol);
  return rc;
}

// Returns the loaded symbol if there is one, else reads it. Every failure leaves *symbol null and
// *loadedNow 0, and adds nothing for this entry to m_loaded.
int CSymbolLibrary::LoadEntry(CLibEntry* entry, CSymbol** symbol, int* loadedNow) {
  *symbol = nullptr;
  if (loadedNow != nullptr) *loadedNow = 0;
  if (entry == nullptr) return kErrPartNotFound;
  if ((*symbol = LoadedSymbol(entry)) != nullptr) return 0;
  // A symbol that is (through its bases) a kind of itself is not found.
  for (CLibEntry* busy : m_reading)
    if (busy == entry) return kErrPartNotFound;
  int code = 0;
  int length = 0;
  CManagedFile* body = entry->OpenBody(&length, nullptr, &code);
  if (body == nullptr) {
    ReportLibraryError(kErrBodyUnreachable, entry->name, GetPath());
    return kErrBodyUnreachable;
  }
  char line[kIndexLineMax + 2];
  // The reader expects the first line to be in the buffer already, so it is fetched here and
  // passed on together with the body.
  if (body->ReadLine(line, sizeof line, &code) == nullptr) {
    ReportLibraryError(kErrBodyUnreachable, entry->name, GetPath());
    return kErrBodyUnreachable;
  }
  auto* loaded = new CSymbol(entry->name);
  loaded->SetEntryName(entry->name);
  int err = 0;
  LibraryLink link(this, entry);
  // The entry is marked before reading because the reader may ask for a base. If A is based on B
  // and B on A, loading A starts B, which asks for A again, finds it in m_reading and gets
  // kErrPartNotFound instead of recursing without end.
  m_reading.push_back(entry);
  loaded->ReadText(body, line, sizeof line, &err, &link);
  // The pop comes before the error check, so a failed read does not leave the entry marked as
  // busy. Nested loads push and pop in pairs, which keeps this entry last.
  m_reading.pop_back();
  if (err != 0) {
    delete loaded;
    return err;
  }
  m_loaded.push_back(Loaded{entry, loaded});
  // The lambda captures nothing and so converts to the plain function pointer that UnloadObjects
  // calls.
  m_freeSymbols = [](std::vector<Loaded>* list) {
    for (const Loaded& l : *list) delete l.symbol;
    list->clear();
  };
  *symbol = loaded;
  if (loadedNow != nullptr) *loadedNow = 1;
  return 0;
}


namespace {

CLibEntry* FindIn(CLibraryList* list, const char* name, CSymbol** symbol, int* loadedNow) {
  for (CPtrDListNode* n = list->libraries.GetHead(); n != nullptr; n = n->next) {
    auto* library = static_cast<CLibraryFile*>(n->data);
    // A nonzero Check rules the name out and saves the index search. A library without a name set
    // is passed over altogether.
    if (library->names == nullptr || library->names->Check(name, 0) != 0) continue;
    CLibEntry* entry = library->index->FindEntry(name);
    if (entry == nullptr) continue;
    // The cast relies on the list holding nothing but symbol libraries. The result is not checked:
    // the entry is returned even when its symbol fails to load, and *symbol is then null.
    if (symbol != nullptr) static_cast<CSymbolLibrary*>(library)->FindEntry(name, symbol, loadedNow);
    return entry;
  }
  return nullptr;
}

}  // namespace

CLibEntry* FindLibraryEntry(CLibraryList* list, const char* name, int alsoRegistry, CSymbol** symbol,
                            int* loadedNow) {
  if (symbol != nullptr) *symbol = nullptr;
  if (loadedNow != nullptr) *loadedNow = 0;
  if (name == nullptr) return nullptr;
  if (CLibEntry* entry = FindIn(list, name, symbol, loadedNow)) return entry;
  CLibraryList* registry = GetSymbolLibraryRegistry();
  // The registry's libraries are searched without the second result.
  if (alsoRegistry && registry != list) return FindIn(registry, name, symbol, nullptr);
  return nullptr;
}

// ---- listings ----

void CSymbolLibrary::ListNamesOfType(CNamePair** records, int* count, char type, int withBase) {
  // Without a type no symbol has to be read. With one, the filter loads the entries it is asked
  // about, and those symbols stay in memory afterwards.
  if (type == 0) {
    ListNamesOf(records, count, withBase, 0, nullptr, true);
    return;
  }
  ListNamesOf(
      records, count, withBase, 0,
      [&](CLibEntry* entry) {
        CSymbol* symbol = nullptr;
        return LoadEntry(entry, &symbol) == 0 && symbol != nullptr && symbol->GetType() == type;
      },
      true);
}

int CSymbolLibrary::GetDescription(CLibEntry* entry, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return -1;
  buffer[0] = '\0';
  // A loaded symbol answers from memory. Otherwise just the description is read from the body, and
  // the symbol does not become loaded.
  if (const CSymbol* symbol = LoadedSymbol(entry)) {
    const char* text = symbol->GetDescription();
    if (text == nullptr || *text == '\0') return -1;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
    return 0;
  }
  int length = 0;
  CManagedFile* body = entry != nullptr ? entry->OpenBody(&length) : nullptr;
  char line[kIndexLineMax + 2];
  if (body == nullptr || body->ReadLine(line, sizeof line, nullptr) == nullptr) return kErrBodyUnreachable;
  return CSymbol::ReadDescription(body, line, sizeof line, buffer, size);
}

int CSymbolLibrary::ListByDescription(const char*** names, int* count, const CNameFilterSet* filter, int skipBlocks) {
  if (names == nullptr || count == nullptr) return 0;
  *names = nullptr;
  *count = 0;
  std::vector<const char*> found;
  // Descriptions are compared as far as the browser shows them.
  constexpr int kDescriptionMax = 100;
  // Longer descriptions are cut to 100 characters, so a filter cannot match text beyond that
  // point.
  char description[kDescriptionMax + 1];
  CLibIndexPos pos;
  for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
    if (skipBlocks && (e->entryFlags & kEntryBlockMark)) continue;
    // Entries whose description is missing or unreadable are left out of the list without failing
    // the call.
    if (GetDescription(e, description, sizeof description) != 0) continue;
    if (filter == nullptr || !filter->Matches(0, description)) continue;
    // The pointers are the entries' own texts, so the caller frees the array alone and must not
    // use it after those entries are gone. With nothing found the result is still 1, with null
    // names and a zero count.
    found.push_back(e->name);
    for (int a = 0; a < e->GetAliasCount(); ++a) found.push_back(e->GetAlias(a));
  }
  if (!found.empty()) {
    *names = new const char*[found.size()];
    std::copy(found.begin(), found.end(), *names);
    *count = static_cast<int>(found.size());
  }
  return 1;
}

// The loop walks m_loaded directly, so nothing called from it may load or unload a symbol. Symbols
// whose entry was removed are skipped, as the base name is kept in the entry.
int CSymbolLibrary::RebindAko(const char* baseName, CSymbol* newBase) {
  if (baseName == nullptr || *baseName == '\0') return 1;
  for (const Loaded& l : m_loaded) {
    if (l.entry == nullptr || l.entry->akoName == nullptr || strcasecmp(l.entry->akoName, baseName) != 0) continue;
    if (newBase != nullptr)
      l.symbol->SetAkoBase(l.entry->akoName, nullptr, newBase);
    else
      l.symbol->ReleaseAkoBase(false);
  }
  return 0;
}
