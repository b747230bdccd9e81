// The part browser's name list: building, filtering, looking up and the
// three description searches.
#include "schematic/dialogs/part_browser_list.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "common/textops.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/name_filter.h"
#include "schematic/library/symbol_library.h"

namespace {

// Holds one sorted array of part names borrowed from the libraries, each with a visible mark, and
// changes those marks for the wildcard filter and the description searches. Build has to run
// first, because Find's binary search relies on its strcasecmp order. Create and Add share
// MarkMatches, which goes from the names a library reports to the entries. Within goes the other
// way through KeepWithin, from the visible entries to the library that holds each. The entries
// point into the libraries' text, so a list must be rebuilt once that text goes away.
constexpr int kMsgOutOfMemory = 51;
constexpr UINT kMsgSearchingLibrary = 23941;  // "Searching %s\n%d matches so far"
constexpr UINT kMsgMatchesSoFar = 23942;      // "%d matches so far"
// Descriptions are compared as far as the browser shows them.
constexpr int kDescriptionRoom = 101;

// Null for an empty slot as well as for a library of another kind, so callers need a single test.
CSymbolLibrary* SymbolLibraryAt(const CLibraryList& set, int i) { return dynamic_cast<CSymbolLibrary*>(set.GetAt(i)); }

// The presence of text must agree with the format of id: with text the arguments are a string and
// a number, without it the number alone. Output beyond the buffer is cut.
std::string Format(UINT id, const char* text, int number) {
  const std::string format = DialogText(id);
  char buffer[1200] = "";
  if (text)
    std::snprintf(buffer, sizeof buffer, format.c_str(), text, number);
  else
    std::snprintf(buffer, sizeof buffer, format.c_str(), number);
  return buffer;
}

}  // namespace

// Counts first, so that the array is allocated once for all libraries, then collects, sorts and
// drops repeated names.
int CPartBrowserList::Build(const CLibraryList& set) {
  m_entries.clear();
  int total = 0;
  for (int i = 0; i < set.GetCount(); ++i)
    if (const CLibraryFile* library = set.GetAt(i)) total += library->CountNames(0);
  try {
    // Room only grows: 500 names after a build that reserved 800 allocate nothing here.
    if (static_cast<size_t>(total) > m_entries.capacity()) {
      std::vector<CPartListEntry> bigger;
      bigger.reserve(static_cast<size_t>(total));
      m_entries.swap(bigger);
    }
    std::vector<const char*> names;
    for (int i = 0; i < set.GetCount(); ++i) {
      const CLibraryFile* library = set.GetAt(i);
      if (!library) continue;
      names.resize(static_cast<size_t>(library->CountNames(0)));
      int count = 0;
      // A library that has no names or fails to list them is passed over; the others still
      // contribute.
      if (names.empty() || !library->GetNames(names.data(), &count, 0)) continue;
      for (int n = 0; n < count; ++n)
        if (names[static_cast<size_t>(n)]) m_entries.push_back(CPartListEntry{names[static_cast<size_t>(n)], 0, 1});
    }
  } catch (const std::bad_alloc&) {
    // A partly filled array would be unsorted and unusable for Find, so a failed build leaves
    // nothing.
    m_entries.clear();
    return kMsgOutOfMemory;
  }
  // Stable, so that of equal names the one of the earliest library stays.
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const CPartListEntry& a, const CPartListEntry& b) {
    return strcasecmp(a.name, b.name) < 0;
  });
  // Only neighbours are compared, which is enough after the sort. With "r1" in the first library
  // and "R1" in the second, "r1" stays.
  auto last = std::unique(m_entries.begin(), m_entries.end(), [](const CPartListEntry& a, const CPartListEntry& b) {
    return strcasecmp(a.name, b.name) == 0;
  });
  m_entries.erase(last, m_entries.end());
  return 0;
}

void CPartBrowserList::ApplyFilter(const char* pattern) {
  if (!pattern || !*pattern) return;
  if (strcasecmp(pattern, "*") == 0) {
    for (CPartListEntry& e : m_entries) e.visible = 1;
    return;
  }
  // Each mark is set anew from the whole list, not narrowed from the last result: "C*" after "R*"
  // shows the C names.
  for (CPartListEntry& e : m_entries) e.visible = WildcardMatch(pattern, e.name) ? 1 : 0;
}

int CPartBrowserList::Find(const char* name) const {
  if (!name || m_entries.empty()) return -1;
  int low = 0, high = Count() - 1;
  // Halving an int range takes fewer than 32 steps, so the bound never cuts a search short. The
  // loop can end with one candidate untested: looking for B in A, B moves low to 1 and leaves, and
  // the check below finds it.
  for (int step = 0; step < 32 && low < high; ++step) {
    const int middle = low + (high - low) / 2;
    const int c = strcasecmp(name, m_entries[static_cast<size_t>(middle)].name);
    if (c == 0) return middle;
    if (c < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  if (low >= 0 && low < Count() && strcasecmp(name, m_entries[static_cast<size_t>(low)].name) == 0) return low;
  // A name sorting before the first entry can leave high at -1, hence the range test.
  if (high >= 0 && high < Count() && strcasecmp(name, m_entries[static_cast<size_t>(high)].name) == 0) return high;
  return -1;
}

int CPartBrowserList::VisibleCount() const {
  int n = 0;
  for (const CPartListEntry& e : m_entries) n += e.visible ? 1 : 0;
  return n;
}

// The order of set decides which library owns a name that several hold. A library without an index
// is skipped, so a returned one has an index.
CSymbolLibrary* CPartBrowserList::FindLibrary(const CLibraryList& set, const char* name, CLibEntry** entry) {
  if (entry) *entry = nullptr;
  if (!name) return nullptr;
  for (int i = 0; i < set.GetCount(); ++i) {
    CSymbolLibrary* library = SymbolLibraryAt(set, i);
    CLibEntry* found = library && library->GetIndex() ? library->GetIndex()->FindEntry(name) : nullptr;
    if (!found) continue;
    if (entry) *entry = found;
    return library;
  }
  return nullptr;
}

// Takes a visible entry as already counted, so the callers clear the marks beforehand.
int CPartBrowserList::MarkMatches(const CLibraryList& set, const CNameFilterSet& filter, const Progress& progress,
                                  bool* stopped) {
  int total = 0;
  for (int i = 0; i < set.GetCount(); ++i)
    if (CSymbolLibrary* library = SymbolLibraryAt(set, i)) total += library->GetIndex() ? library->GetIndex()->GetTotal() : 0;
  int searched = 0, matches = 0;
  for (int i = 0; i < set.GetCount(); ++i) {
    CSymbolLibrary* library = SymbolLibraryAt(set, i);
    if (!library) continue;
    if (progress) {
      const std::string text = Format(kMsgSearchingLibrary, library->GetPath(), matches);
      // The percentage weighs libraries by their entry totals: after the first of two with 300 and
      // 100 entries it is 300 * 100 / 400 = 75.
      if (!progress(total > 0 ? searched * 100 / total : 0, text.c_str())) {
        *stopped = true;
        break;
      }
    }
    const char** names = nullptr;
    int count = 0;
    library->ListByDescription(&names, &count, &filter, 1);
    for (int n = 0; n < count; ++n) {
      const int at = Find(names[n]);
      // A name reported by two libraries counts once, since the first hit has made it visible.
      // Names that Build left out are not found and are ignored.
      if (at < 0 || m_entries[static_cast<size_t>(at)].visible) continue;
      m_entries[static_cast<size_t>(at)].visible = 1;
      ++matches;
    }
    // Frees the array of pointers only, not the names.
    delete[] names;
    searched += library->GetIndex() ? library->GetIndex()->GetTotal() : 0;
  }
  // A refusal of this last report also counts as a stop, although every library has been searched.
  if (progress && !*stopped && !progress(100, Format(kMsgMatchesSoFar, nullptr, matches).c_str())) *stopped = true;
  return matches;
}

int CPartBrowserList::SearchCreate(const CLibraryList& set, const CNameFilterSet& filter, const Progress& progress,
                                   bool* stopped) {
  *stopped = false;
  // Clearing first means that a stopped search leaves just the matches found so far.
  for (CPartListEntry& e : m_entries) {
    e.processed = e.visible;
    e.visible = 0;
  }
  return MarkMatches(set, filter, progress, stopped);
}

int CPartBrowserList::SearchAdd(const CLibraryList& set, const CNameFilterSet& filter, const Progress& progress,
                                bool* stopped) {
  *stopped = false;
  for (CPartListEntry& e : m_entries) {
    e.processed = e.visible;
    e.visible = 0;
  }
  const int matches = MarkMatches(set, filter, progress, stopped);
  // Runs after a stop too, so whatever was shown before the search is shown again.
  for (CPartListEntry& e : m_entries)
    if (e.processed) e.visible = 1;
  return matches;
}

int CPartBrowserList::SearchWithin(const CLibraryList& set, const CNameFilterSet& filter, const Progress& progress,
                                   bool* stopped) {
  char description[kDescriptionRoom];
  return KeepWithin(
      set,
      [&](CSymbolLibrary* library, CLibEntry* entry) {
        // An entry whose description cannot be read fails the test and is hidden.
        return library->GetDescription(entry, description, sizeof description) == 0 && filter.Matches(0, description);
      },
      0, progress, stopped);
}

int CPartBrowserList::KeepWithin(const CLibraryList& set, const EntryTest& keep, int maxEvery,
                                 const Progress& progress, bool* stopped) {
  *stopped = false;
  // The other searches use this mark for their own purpose, so old values must go before it can
  // mean "already dealt with".
  for (CPartListEntry& e : m_entries) e.processed = 0;
  const int visible = VisibleCount();
  // With 250 visible entries a report comes every 3; a maxEvery of 2 lowers that to 2.
  int every = visible / 100 + 1;
  if (maxEvery > 0 && every > maxEvery) every = maxEvery;
  int done = 0, matches = 0;
  auto report = [&]() {
    if (!progress || done % every != 0) return true;
    return progress(visible > 0 ? done * 100 / visible : 100, Format(kMsgMatchesSoFar, nullptr, matches).c_str());
  };
  for (size_t first = 0; first < m_entries.size(); ++first) {
    CPartListEntry& head = m_entries[first];
    if (!head.visible || head.processed) continue;
    CSymbolLibrary* library = FindLibrary(set, head.name, nullptr);
    if (!library) {
      // Nothing to compare with: the entry stays and does not count.
      head.processed = 1;
      ++done;
      if (!report()) {
        *stopped = true;
        break;
      }
      continue;
    }
    // Every entry of this library's turn: those that the set finds in it
    // first; the others wait for their own library.
    for (size_t i = first; i < m_entries.size(); ++i) {
      CPartListEntry& e = m_entries[i];
      if (!e.visible || e.processed) continue;
      CLibEntry* entry = library->GetIndex()->FindEntry(e.name);
      // A name held by two libraries is judged by the first one alone. The head entry passes this
      // test itself, so each turn deals with at least one entry.
      if (!entry || FindLibrary(set, e.name, nullptr) != library) continue;
      e.processed = 1;
      ++done;
      if (keep(library, entry))
        ++matches;
      else
        e.visible = 0;
      if (!report()) {
        *stopped = true;
        break;
      }
    }
    // The break above leaves only the inner loop. Entries not reached by then keep their visible
    // mark.
    if (*stopped) break;
  }
  if (progress && !*stopped) progress(100, Format(kMsgMatchesSoFar, nullptr, matches).c_str());
  return matches;
}
