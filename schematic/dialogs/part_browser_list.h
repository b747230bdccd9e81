// The part browser's list of part names, without windows: every entry name
// and alias of a set of symbol libraries, sorted without regard to case and
// each name once; the visible marks the wildcard filter and the
// description searches set; the binary search the searches look names up
// with. The dialog shows the visible entries through its virtual list box.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CLibEntry;
class CLibraryList;
class CNameFilterSet;
class CSymbolLibrary;

struct CPartListEntry {
  const char* name = nullptr;  // the library's own text (not owned)
  int32_t processed = 0;       // mark of the description searches
  int32_t visible = 0;
};

class CPartBrowserList {
 public:
  // Replaces the entries by the names and aliases of every library of set
  // (entries marked not to be shown in the part browser left out), sorted,
  // of names equal without regard to case only the first (in library
  // order). 0, or 51 ("Out of memory") with an empty list. The array keeps
  // its room for the next build.
  int Build(const CLibraryList& set);

  // "*" (any case) makes every entry visible; "" leaves the marks as they
  // are; any other pattern shows exactly the names that match it.
  void ApplyFilter(const char* pattern);

  // The index of name (without regard to case), -1 when absent.
  int Find(const char* name) const;

  int Count() const { return static_cast<int>(m_entries.size()); }
  int VisibleCount() const;
  bool AllVisible() const { return VisibleCount() == Count(); }
  std::vector<CPartListEntry>& Entries() { return m_entries; }
  const std::vector<CPartListEntry>& Entries() const { return m_entries; }

  // The description searches: progress(percent, text) reports, and
  // answering false stops the search after the current library or entry
  // (*stopped then true). Each answers the number of matches.
  using Progress = std::function<bool(int percent, const char* text)>;
  // Create New Part List: only the names whose description matches stay
  // visible.
  int SearchCreate(const CLibraryList& set, const CNameFilterSet& filter, const Progress& progress, bool* stopped);
  // Add to Part List: the matches become visible as well; only new
  // matches count.
  int SearchAdd(const CLibraryList& set, const CNameFilterSet& filter, const Progress& progress, bool* stopped);
  // Search within Part List: of the visible entries only those whose
  // description matches stay visible (an entry no library holds stays and
  // does not count).
  int SearchWithin(const CLibraryList& set, const CNameFilterSet& filter, const Progress& progress, bool* stopped);
  // The walk of Search within with another test: of the visible entries,
  // library by library, those keep(library, entry) accepts stay visible
  // and count. Progress every (visible count / 100 + 1) entries, at most
  // every maxEvery (0: no bound).
  using EntryTest = std::function<bool(CSymbolLibrary* library, CLibEntry* entry)>;
  int KeepWithin(const CLibraryList& set, const EntryTest& keep, int maxEvery, const Progress& progress,
                 bool* stopped);

  // The first library of set that holds name (name or alias), with the
  // entry; null when none does.
  static CSymbolLibrary* FindLibrary(const CLibraryList& set, const char* name, CLibEntry** entry);

 private:
  int MarkMatches(const CLibraryList& set, const CNameFilterSet& filter, const Progress& progress, bool* stopped);

  std::vector<CPartListEntry> m_entries;
};
