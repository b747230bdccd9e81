// The model and stimulus library search. Libraries can be large: lines are
// read as stored into a buffer of 1024 characters (a longer line counts
// once, only its beginning is looked at), subcircuit bodies are skipped
// without being taken apart, and every file and line polls the progress
// dialog's stop request.
#include "schematic/analysis/library_search.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "common/abortdlg.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/modelfiles/library_warnings.h"
#include "schematic/objects/busy_indicator.h"

namespace {

constexpr int kLineRoom = 1024;

bool AbortRequested() { return CAbortDlg::PollAbort() != 0; }

bool SameWord(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

bool BeginsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// The first word of a line (split at blanks, tabs and line ends) and the
// rest after it.
std::string FirstWord(const char* line, const char** rest) {
  // For ".model QN NPN" this answers ".model" and leaves *rest at the blank before QN, so a second
  // call on rest gives "QN". A blank line gives an empty word.
  const char* p = line;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  const char* start = p;
  while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
  if (rest != nullptr) *rest = p;
  return std::string(start, static_cast<size_t>(p - start));
}

// The first word of the rest of a line with double quotes grouping and
// removed.
std::string QuotedWord(const char* rest) {
  // File names may hold blanks: FirstWord would cut "my parts.lib" after my and keep the opening
  // quote.
  const std::vector<std::string> words = SplitFileList(rest);
  return words.empty() ? std::string() : words.front();
}

void AppendUnlessPresent(std::vector<std::string>* list, const std::string& name) {
  if (std::find(list->begin(), list->end(), name) == list->end()) list->push_back(name);
}

// The search's own file list takes a name once, as paths compare.
void AppendFileOnce(std::vector<std::string>* files, const std::string& name) {
  // This also makes the search end: when a.lib names b.lib and b.lib names A.LIB, the second
  // mention of the first file adds nothing.
  for (const std::string& known : *files)
    if (strcasecmp(known.c_str(), name.c_str()) == 0) return;
  files->push_back(name);
}

void InsertSortedUnique(std::vector<std::string>* collection, const std::string& name) {
  // The collection must already be in byte order on entry, or the binary search misplaces names.
  // Upper and lower case count as different names here.
  const auto at = std::lower_bound(collection->begin(), collection->end(), name);
  if (at == collection->end() || *at != name) collection->insert(at, name);
}

// Reads a file line by line as stored; each whole line's beginning goes to
// visit with its number, which answers false to stop. Answers false when
// the file could not be opened.
template <class Visit>
bool ForEachLine(const CPathName& path, Visit visit) {
  CManagedFile file(path, "rb");
  if (file.m_state == MF_STATE_FAILED) return false;
  char buffer[kLineRoom];
  int number = 0;
  bool atStart = true;
  while (file.ReadLine(buffer, sizeof buffer, nullptr, true) != nullptr) {
    // A piece that does not end in a newline means the next read continues the same line. A
    // 2500-character line arrives in several pieces; only the first is visited and numbered, so
    // the numbers match the lines of the file.
    const bool start = atStart;
    const size_t n = std::strlen(buffer);
    atStart = n > 0 && buffer[n - 1] == '\n';
    if (!start) continue;
    if (!visit(buffer, ++number)) break;
  }
  file.Close();
  return true;
}

struct Search {
  std::string name;
  bool stimulus = false;
  std::vector<std::string>* collection = nullptr;
  std::vector<std::string> files;
  std::string foundPath;
  int foundLine = 0;

  // One file: false when the search is complete.
  bool ScanFile(const CPathName& path) {
    // Local to the file, so a body without its .ends does not hide definitions in the next file.
    bool inSubcircuit = false;
    bool goOn = true;
    ForEachLine(path, [&](const char* line, int number) {
      // Assigning goOn stops the reading and makes ScanFile answer false, which ends the whole
      // search, not just this file.
      if (AbortRequested()) return goOn = false;
      // Tested before the keywords, so that .model and .lib lines inside a body are passed over.
      if (inSubcircuit) {
        if (strncasecmp(line, ".ends", 5) == 0) inSubcircuit = false;
        return true;
      }
      if (line[0] != '.') return true;
      const char* rest = nullptr;
      const std::string first = FirstWord(line, &rest);
      const bool model = SameWord(first, ".model");
      const bool subcircuit = SameWord(first, ".subckt");
      if (!stimulus && (model || subcircuit)) {
        const std::string defined = FirstWord(rest, nullptr);
        if (strcasecmp(defined.c_str(), name.c_str()) == 0) {
          // With a collection the scan runs on after the hit to gather names, so a later
          // definition of the same name must not replace the first.
          if (foundLine == 0) {
            foundLine = number;
            foundPath = path.GetFullPath();
            if (collection == nullptr) return goOn = false;
          }
        } else if (collection != nullptr && BeginsWithNoCase(defined, name.c_str())) {
          InsertSortedUnique(collection, defined);
        }
        inSubcircuit = subcircuit;
        return true;
      }
      if (stimulus && SameWord(first, ".stimulus")) {
        if (strcasecmp(FirstWord(rest, nullptr).c_str(), name.c_str()) == 0) {
          foundLine = number;
          foundPath = path.GetFullPath();
          return goOn = false;
        }
        return true;
      }
      // Libraries are queued, not scanned in place, so a definition further down this file is
      // found before one in a file it names. Stimulus searches follow all three keywords as well.
      if (SameWord(first, ".lib") || SameWord(first, ".inc") || SameWord(first, ".stmlib")) {
        const std::string named = QuotedWord(rest);
        if (!named.empty()) AppendFileOnce(&files, named);
      }
      return true;
    });
    return goOn;
  }
};

}  // namespace

std::vector<std::string> ConfiguredNetlistLines() {
  std::vector<std::string> lines;
  char key[32] = "LINE";
  for (;;) {
    if (IncrementNameIndex(key, sizeof key) != 0) break;
    char value[CStringSetting::kMaxLength + 1] = "";
    if (CSettingRegistry::Get().GetSuiteIniString("NETLIST", key, value, sizeof value, 1) == nullptr) break;
    if (value[0] == '\0') break;
    lines.emplace_back(value);
  }
  return lines;
}

int FindModelInLibraries(const char* file, const char* libPath, const char* name, std::string* path,
                         const char* kind, std::vector<std::string>* collection) {
  if (path != nullptr) path->clear();
  if (AbortRequested() || name == nullptr) return 0;
  Search search;
  search.name = name;
  // Any non-empty kind switches to .stimulus definitions; its text is not compared with them.
  search.stimulus = kind != nullptr && *kind != '\0';
  // Without a collection a stimulus search stops at its first hit.
  search.collection = search.stimulus ? nullptr : collection;
  if (file != nullptr) {
    search.files.push_back(file);
  } else {
    for (const std::string& line : ConfiguredNetlistLines()) {
      const std::vector<std::string> words = SplitFileList(line);
      if (words.empty()) continue;
      const std::string named = words.size() > 1 ? words[1] : std::string();
      if (!search.stimulus && (SameWord(words[0], ".inc") || SameWord(words[0], ".lib")))
        AppendFileOnce(&search.files, named.empty() ? std::string("nom.lib") : named);
      if (search.stimulus && SameWord(words[0], ".stmlib") && !named.empty()) AppendFileOnce(&search.files, named);
    }
  }
  // The list grows while it is searched: files named inside libraries are
  // taken after those before them.
  for (size_t i = 0; i < search.files.size(); ++i) {
    if (AbortRequested()) break;
    // A copy, because ScanFile may grow files and move its strings, which would leave a reference
    // dangling.
    const std::string listed = search.files[i];
    CPathName found;
    if (!FindFileOnPath(".", libPath, listed.c_str(), nullptr, found)) {
      if (!search.stimulus) WarnCannotOpen(listed.c_str());
      continue;
    }
    if (!search.ScanFile(found)) break;
  }
  // An abort answers 0 with path empty even after a hit; names already gathered stay in the
  // collection.
  if (AbortRequested()) return 0;
  if (path != nullptr && search.foundLine != 0) *path = search.foundPath;
  return search.foundLine;
}

void AddLibraryFromLine(const char* line, std::vector<std::string>* list) {
  if (line == nullptr || list == nullptr) return;
  const char* rest = nullptr;
  const std::string first = FirstWord(line, &rest);
  const char* defaultExt = SameWord(first, ".lib")      ? ".lib"
                           : SameWord(first, ".inc")    ? ".inc"
                           : SameWord(first, ".stmlib") ? ".stl"
                                                        : nullptr;
  if (defaultExt == nullptr) return;
  std::string named = QuotedWord(rest);
  if (named.empty() || named[0] == '*') {
    if (!SameWord(first, ".lib")) return;
    named = "nom.lib";
  }
  // So ".lib diode" adds diode.lib and ".stmlib pulses" adds pulses.stl, while parts.dat keeps its
  // extension.
  if (PathGetExt(named.c_str(), true).IsEmpty()) named += defaultExt;
  AppendUnlessPresent(list, named);
}

int CollectLibraryFilesFrom(const char* file, const char* libPath, std::vector<std::string>* list, int followAll) {
  if (list == nullptr) return 0;
  const size_t firstAdded = list->size();
  if (file != nullptr) {
    AppendUnlessPresent(list, file);
  } else {
    for (const std::string& line : ConfiguredNetlistLines()) AddLibraryFromLine(line.c_str(), list);
  }
  // Without followAll only the files added above are opened; the files they
  // name are listed but not opened themselves.
  const size_t lastAdded = list->size();
  // With followAll the bound is read anew each round, so names added meanwhile are opened too:
  // starting with a.lib in an empty list, a line naming b.lib raises the size from 1 to 2 and
  // b.lib is read next. The loop ends because an equal name is never added twice.
  for (size_t i = firstAdded; i < (followAll ? list->size() : lastAdded); ++i) {
    // Copied because AddLibraryFromLine may reallocate the list during the scan.
    const std::string name = (*list)[i];
    CPathName found;
    if (!FindFileOnPath(".", libPath, name.c_str(), nullptr, found) ||
        !ForEachLine(found, [list](const char* line, int) {
          AddLibraryFromLine(line, list);
          return true;
        }))
      WarnCannotOpen(name.c_str());
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The design's libraries

const char* CAnalysisSet::FindModelInDesignLibraries(std::string* path, const char* name, int* line, const char* kind,
                                                     std::vector<std::string>* collection,
                                                     int configuredOnlyForFirstHit) {
  CBusyScope busy;
  const bool stimulus = kind != nullptr && *kind != '\0';
  std::vector<std::string> files;
  if (stimulus) {
    files = SplitFileList(library.lists[CLibrarySetup::kStimuli]);
  } else {
    files = SplitFileList(library.lists[CLibrarySetup::kLibraries]);
    const std::vector<std::string> includes = SplitFileList(library.lists[CLibrarySetup::kIncludes]);
    files.insert(files.end(), includes.begin(), includes.end());
  }
  std::string foundPath;
  int foundLine = 0;
  // Each listed file is a search of its own, including the libraries it names, so the order of the
  // lists decides which definition wins. The shared collection stays sorted and free of repeats
  // across the calls.
  for (const std::string& file : files) {
    std::string where;
    const int at = FindModelInLibraries(file.c_str(), g_libPath.m_value, name, &where, kind, collection);
    if (at != 0 && foundLine == 0) {
      foundLine = at;
      foundPath = where;
      if (collection == nullptr) break;
    }
  }
  // The configured lines come second: when nothing was found, or to complete a collection. With
  // configuredOnlyForFirstHit set they are a fallback only and gather no names.
  if (foundLine == 0 || (collection != nullptr && !configuredOnlyForFirstHit)) {
    std::string where;
    const int at = FindModelInLibraries(nullptr, g_libPath.m_value, name, &where, kind,
                                        configuredOnlyForFirstHit ? nullptr : collection);
    if (foundLine == 0 && at != 0) {
      foundLine = at;
      foundPath = where;
    }
  }
  if (line != nullptr) *line = foundLine;
  // The result points into *path and lasts until the caller changes that string. Without path the
  // answer is null even on a hit, and *line alone tells.
  if (path == nullptr) return nullptr;
  *path = foundPath;
  return foundLine != 0 ? path->c_str() : nullptr;
}

const char* CAnalysisSet::FindModel(std::string* path, const char* name, int* line, const char* kind) {
  return FindModelInDesignLibraries(path, name, line, kind, nullptr, 0);
}

int CAnalysisSet::CollectLibraryFiles(std::vector<std::string>* list) {
  CBusyScope busy;
  // With followAll 0 each call lists its files and the ones they name, without opening the latter.
  for (CLibrarySetup::List which : {CLibrarySetup::kLibraries, CLibrarySetup::kIncludes, CLibrarySetup::kStimuli})
    for (const std::string& file : SplitFileList(library.lists[which]))
      CollectLibraryFilesFrom(file.c_str(), g_libPath.m_value, list, 0);
  CollectLibraryFilesFrom(nullptr, g_libPath.m_value, list, 0);
  return 0;
}
