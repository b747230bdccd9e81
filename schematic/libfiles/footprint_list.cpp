// Footprint libraries and the list of them that the footprint pickers use.
#include "schematic/libfiles/footprint_list.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/containers.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/suiteini.h"
#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/kernel/namespace.h"

namespace {

// Reads the footprint libraries listed in the ini file, finds footprints in them by name and
// builds one array of names for the pickers. LoadFromIni fills the list and marks it loaded and
// owned; GetFootprintNames loads it on demand, while FindFootprint searches just what is already
// listed. The name records borrow their names from the library entries but own their path copies.
// So the records must not be read once the libraries are gone, and FreeNames has to run before a
// changed list shows in them.
constexpr UINT kTextOutOfMemory = 51;     // "Out of memory"
constexpr UINT kTextFootprintExt = 31294; // ".flb"
// Room for the longest value a setting holds, and one character more to
// tell a longer one.
constexpr int kIniValueRoom = 513;
constexpr int kErrLibraryNotFound = 1027;  // "Library not found: "

}  // namespace

// ---------------------------------------------------------------------------
// CFootprintLibrary

CLibHeader CFootprintLibrary::GetHeader() const {
  CLibHeader header;
  header.versionMajor = versionMajor;
  header.versionMinor = versionMinor;
  header.stamp = stamp;
  header.bodyStart = bodyStart;
  return header;
}

// ---------------------------------------------------------------------------
// CFootprintLibraryList

CFootprintLibraryList::CFootprintLibraryList() = default;

// The libraries are deleted only when LoadFromIni has set ownsLibraries; otherwise the list just
// lets go of them. FreeNames may come last because it touches the path copies and not the names,
// which lived in the entries.
CFootprintLibraryList::~CFootprintLibraryList() {
  if (ownsLibraries)
    DeleteAll();
  else
    libraries.RemoveAll();
  FreeNames();
}

void CFootprintLibraryList::FreeNames() {
  for (int i = 0; i < itemCount; ++i) std::free(items[i].text);
  delete[] items;
  items = nullptr;
  itemCount = 0;
}

// On success the caller gets the new library; after a failed read it is deleted here and *out
// stays null.
int CFootprintLibraryList::OpenLibrary(const char* path, CLibraryFile** out) {
  *out = nullptr;
  auto* library = new CFootprintLibrary;
  if (int rc = library->Read(CPathName(path))) {
    delete library;
    return rc;
  }
  *out = library;
  return 0;
}

int CFootprintLibraryList::LoadFromIni(const std::function<void(const char* name)>& loading) {
  int result = 0;
  char key[16] = "LIB";
  for (;;) {
    if (IncrementNameIndex(key, sizeof key) != 0) break;
    char value[kIniValueRoom] = "";
    const int length = GetProfileValue(kFootprintSection, key, "", value, sizeof value, nullptr);
    if (value[0] == '\0') break;
    // With 513 bytes of room, a value of 511 characters is accepted, while 512 means that it may
    // have been cut.
    if (length >= kIniValueRoom - 1) {
      // Cut, the value would name some other file: said, never opened.
      result = kErrLibraryNotFound;
      ReportLibraryError(result, value, nullptr);
      continue;
    }
    CTokenizer tokens(value, " \t", 1, "\"");
    std::string path = static_cast<const char*>(tokens.GetTokenText(0));
    if (path.empty()) {
      result = kErrLibraryNotFound;
      ReportLibraryError(result, value, nullptr);
      continue;
    }
    if (PathGetExt(path.c_str()).IsEmpty()) {
      char ext[16] = "";
      AppLoadText(kTextFootprintExt, ext, sizeof ext);
      path += ext;
    }
    if (loading) loading(path.c_str());
    CLibraryFile* library = nullptr;
    result = OpenByName(path.c_str(), &library, 1, nullptr);
    // A library listed under two keys is searched once.
    if (result == 0 && library != nullptr && FindByPath(library->GetPath()) == nullptr) libraries.AddTail(library);
  }
  loaded = 1;
  ownsLibraries = 1;
  return result;
}

// The list counts as loaded even when a key failed to open, so the ini file is not read again on
// every call.
void CFootprintLibraryList::EnsureLoaded() {
  if (loaded) return;
  LoadFromIni();
  loaded = 1;
}

CFootprintEntry* CFootprintLibraryList::FindFootprint(const char* name, CFootprintLibrary** from) {
  if (from != nullptr) *from = nullptr;
  if (name == nullptr) return nullptr;
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) {
    auto* library = static_cast<CFootprintLibrary*>(n->data);
    CNameSet* names = library->names;
    // A library without a name set is passed over as well. The set can only rule a name out; one
    // it lets through must still be found in the index.
    if (names == nullptr || names->Check(name, 0) != 0) continue;
    if (CLibEntry* e = library->GetIndex()->FindEntry(name)) {
      if (from != nullptr) *from = library;
      return static_cast<CFootprintEntry*>(e);
    }
  }
  return nullptr;
}

// sorted matters only on the call that builds the array; later calls answer it in the order it was
// built.
int CFootprintLibraryList::GetFootprintNames(CNamePair** out, int sorted) {
  if (items != nullptr) {
    *out = items;
    return itemCount;
  }
  EnsureLoaded();
  // The count is an upper bound: empty names are counted here and skipped below. Both loops must
  // leave out block entries alike, or the second could run past the array.
  int count = 0;
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) {
    CFootprintIndex* index = static_cast<CFootprintLibrary*>(n->data)->GetIndex();
    CLibIndexPos pos;
    for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos))
      if (!(e->entryFlags & kEntryBlockMark)) count += 1 + e->GetAliasCount();
  }
  // One record more than counted, so that a built list is never null.
  CNamePair* records = new (std::nothrow) CNamePair[static_cast<size_t>(count) + 1];
  if (records == nullptr) {
    MsgBoxWarningId(kTextOutOfMemory, nullptr);
    *out = nullptr;
    return 0;
  }
  int filled = 0;
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) {
    auto* library = static_cast<CFootprintLibrary*>(n->data);
    CFootprintIndex* index = library->GetIndex();
    CLibIndexPos pos;
    for (CLibEntry* e = index->GetFirst(&pos); e != nullptr; e = index->GetNext(&pos)) {
      if ((e->entryFlags & kEntryBlockMark) || e->name == nullptr || e->name[0] == '\0') continue;
      records[filled].name = e->name;
      records[filled++].text = StrDup(library->GetPath());
      for (int a = 0; a < e->GetAliasCount(); ++a) {
        const char* alias = e->GetAlias(a);
        if (alias == nullptr || alias[0] == '\0') continue;
        records[filled].name = alias;
        records[filled++].text = StrDup(library->GetPath());
      }
    }
  }
  if (sorted && filled > 1) {
    // Stable: of names that differ only in case, the first library's stays.
    std::stable_sort(records, records + filled,
                     [](const CNamePair& a, const CNamePair& b) { return strcasecmp(a.name, b.name) < 0; });
    // Compacts in place: equal names stand side by side after the sort, so comparing with the last
    // kept record is enough. With R0805 from the first library and r0805 from the second, the
    // first stays and the second's path copy is freed here, since FreeNames would no longer reach
    // it.
    int kept = 0;
    for (int i = 0; i < filled; ++i) {
      if (kept > 0 && strcasecmp(records[kept - 1].name, records[i].name) == 0) {
        std::free(records[i].text);
        continue;
      }
      records[kept++] = records[i];
    }
    filled = kept;
  }
  items = records;
  itemCount = filled;
  *out = items;
  return itemCount;
}
