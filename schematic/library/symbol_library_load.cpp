// Loading symbols from their entry bodies: kept apart from the library file
// code so that programs which never read a symbol do not pull the symbol
// model in.
#include <strings.h>

#include <string>
#include <vector>

#include "common/managedfile.h"
#include "schematic/library/lib_index.h"
#include "common/containers.h"
#include "platform/framework/cstring.h"
#include "schematic/library/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol.h"

namespace {

constexpr int kErrPartNotFound = 3220;  // "Part not found"

// What the symbol reader asks of the library it reads from: AKO bases,
// header aliases and the path for messages.
class LibraryLink : public CSymbolLibraryLink {
 public:
  LibraryLink(CSymbolLibrary* library, CLibEntry* entry) : m_library(library), m_entry(entry), m_path(library->GetPath()) {}
  CSymbol* FindSymbol(const char* name) override {
    CSymbol* found = nullptr;
    return m_library->FindEntry(name, &found) == 0 ? found : nullptr;
  }
  int SetAliases(CSymbol*, const char* list) override {
    std::vector<std::string> names(1);
    for (const char* p = list != nullptr ? list : ""; *p != '\0'; ++p) {
      if (*p == ',')
        names.emplace_back();
      else
        names.back() += *p;
    }
    std::vector<const char*> texts;
    for (const std::string& n : names)
      if (!n.empty()) texts.push_back(n.c_str());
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
  for (const Loaded& l : m_loaded)
    if (l.entry == entry) {
      *symbol = l.symbol;
      return 0;
    }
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
  if (body->ReadLine(line, sizeof line, &code) == nullptr) {
    ReportLibraryError(kErrBodyUnreachable, entry->name, GetPath());
    return kErrBodyUnreachable;
  }
  auto* loaded = new CSymbol(entry->name);
  loaded->SetEntryName(entry->name);
  int err = 0;
  LibraryLink link(this, entry);
  m_reading.push_back(entry);
  loaded->ReadText(body, line, sizeof line, &err, &link);
  m_reading.pop_back();
  if (err != 0) {
    delete loaded;
    return err;
  }
  m_loaded.push_back(Loaded{entry, loaded});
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
    if (library->names == nullptr || library->names->Check(name, 0) != 0) continue;
    CLibEntry* entry = library->index->FindEntry(name);
    if (entry == nullptr) continue;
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
