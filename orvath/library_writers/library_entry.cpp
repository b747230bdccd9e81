// libraryEntry records and the list operations over them.
#include "orvath/library_writers/library_entry.h"

#include <cctype>
#include <cstring>

#include "platform/kernel/strings.h"

#include "orvath/items/design_file_item.h"
#include "orvath/items/library_file_item.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Bracketed(const std::string& s) { return !s.empty() && s[0] == ',' ? s : "," + s + ","; }

libraryEntry* CopyOf(const libraryEntry& r) {
  auto* copy = new libraryEntry(r.libraryItem, r.indexEntry, r.names.c_str());
  copy->extra = r.extra;
  return copy;
}

LibraryEntryList* CopyReferences(const List<LibraryReference*>& references) {
  auto* list = new LibraryEntryList;
  for (LibraryReference* r : references)
    if (r) list->append(new libraryEntry(r->library, r->record, Bracketed(Lower(r->name)).c_str()));
  return list;
}

}  // namespace

libraryEntry::libraryEntry(LibraryFileItem* library, LibraryIndexEntry* entry, const char* n)
    : indexEntry(entry), libraryItem(library), names(n ? n : "") {}

LibraryEntryList* copyUsedSymbolEntries(DesignFileItem* item) {
  return item ? CopyReferences(item->getSymbolReferences()) : new LibraryEntryList;
}

LibraryEntryList* copyUsedModelEntries(DesignFileItem* item) {
  return item ? CopyReferences(item->getModelReferences()) : new LibraryEntryList;
}

LibraryEntryList* copyUsedPackageEntries(DesignFileItem* item) {
  return item ? CopyReferences(item->getPackageReferences()) : new LibraryEntryList;
}

LibraryEntryList* getAllLibraryEntries(LibraryFileItem* library) {
  auto* list = new LibraryEntryList;
  if (!library) return list;
  if (library->getIndex().empty()) library->generateIndexList();
  for (LibraryIndexEntry* e : library->getIndex()) list->append(new libraryEntry(library, e, e->key.c_str()));
  return list;
}

libraryEntry* findLibraryEntry(const char* name, const LibraryEntryList& list) {
  if (!name) return nullptr;
  const std::string b = Bracketed(name);
  for (libraryEntry* r : list) {
    if (!r) continue;
    const std::string a = Bracketed(r->names);
    if (a.size() == b.size()) {
      if (lstrcmpi(a.c_str(), b.c_str()) == 0) return r;
      continue;
    }
    const std::string la = Lower(a), lb = Lower(b);
    const bool found = la.size() < lb.size() ? lb.find(la) != std::string::npos : la.find(lb) != std::string::npos;
    if (found) return r;
  }
  return nullptr;
}

void mergeLibraryEntries(LibraryEntryList& list) {
  for (auto* n = list.first(); n; n = list.next(n)) {
    libraryEntry* r = n->item;
    if (!r) continue;
    for (auto* m = list.next(n); m;) {
      auto* following = list.next(m);
      if (m->item && m->item->indexEntry == r->indexEntry) {
        // ",a," and ",b," make ",a,b,": one comma between the names.
        const std::string& more = m->item->names;
        if (!r->names.empty() && r->names.back() == ',' && !more.empty() && more.front() == ',')
          r->names += more.substr(1);
        else
          r->names += "," + more;
        delete m->item;
        list.remove(m);
      }
      m = following;
    }
  }
}

LibraryEntryList* mergeLibraryEntryLists(const LibraryEntryList& a, const LibraryEntryList& b) {
  auto* merged = new LibraryEntryList;
  for (libraryEntry* r : a)
    if (r) merged->append(CopyOf(*r));
  for (libraryEntry* r : b) {
    if (!r) continue;
    libraryEntry* same = findLibraryEntry(r->names.c_str(), *merged);
    if (!same) {
      merged->append(CopyOf(*r));
      continue;
    }
    // The part is there already: it keeps every name b knew it by (a
    // library rewritten for one design keeps the aliases another design
    // uses).
    std::string names = Bracketed(same->names);
    bool added = false;
    const std::string more = Bracketed(r->names);
    for (size_t from = 1; from < more.size();) {
      const size_t comma = more.find(',', from);
      const std::string name = more.substr(from, comma - from);
      if (!name.empty() && Lower(names).find("," + Lower(name) + ",") == std::string::npos) {
        names += name + ",";
        added = true;
      }
      from = comma + 1;
    }
    if (added) same->names = names;
  }
  mergeLibraryEntries(*merged);
  return merged;
}

void removeOwnLibraryEntries(LibraryEntryList& list, DesignFileItem* item) {
  if (!item) return;
  for (auto* n = list.first(); n;) {
    auto* following = list.next(n);
    libraryEntry* r = n->item;
    // A library of the system directories is never copied whole: the parts
    // used from it go into its reduced copy like those of any other.
    if (r && r->libraryItem && !r->libraryItem->isSystemLibrary() &&
        item->findAttachedLibrary(r->libraryItem->getPath())) {
      delete r;
      list.remove(n);
    }
    n = following;
  }
}

void removeFoundLibraryEntries(const LibraryEntryList& a, LibraryEntryList& b) {
  for (auto* n = b.first(); n;) {
    auto* following = b.next(n);
    if (n->item && findLibraryEntry(n->item->names.c_str(), a)) {
      delete n->item;
      b.remove(n);
    }
    n = following;
  }
}

void moveAllLibraryEntries(LibraryEntryList& a, LibraryEntryList& b) {
  for (libraryEntry* r : b) a.append(r);
  b.makeEmpty();
}

LibraryEntryList* newLibraryEntryList() { return new LibraryEntryList; }

void deleteLibraryEntries(LibraryEntryList& list) {
  for (auto* n = list.first(); n; n = list.next(n)) {
    delete n->item;
    n->item = nullptr;
  }
}
