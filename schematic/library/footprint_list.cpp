// Footprint libraries and the list of them that the footprint pickers use.
#include "schematic/library/footprint_list.h"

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
#include "platform/kernel/namespace.h"

namespace {

constexpr int kErrLibraryOpen = 1028;     // "Unable to open library"
constexpr int kErrLibraryRead = 1050;     // "Error during symbol readin. See Current Errors  "
constexpr int kErrLoadingLibrary = 1026;  // "Error loading library. Check if configured twice. "
constexpr int kErrLibraryNotFound = 1027; // "Library not found: "
constexpr UINT kTextOutOfMemory = 51;     // "Out of memory"
constexpr UINT kTextFootprintExt = 31294; // ".flb"
constexpr int kIniValueRoom = 260;

}  // namespace

// ---------------------------------------------------------------------------
// CFootprintLibrary

CFootprintLibrary::CFootprintLibrary() = default;

CFootprintLibrary::~CFootprintLibrary() {
  m_index.Clear();
  delete m_names;
  delete m_file;
}

int CFootprintLibrary::Read(const CPathName& path) {
  m_path = path.GetFullPath();
  delete m_file;
  m_file = new CManagedFile(path, "rb");
  if (m_file->m_state == MF_STATE_FAILED) {
    state = 4;
    ReportLibraryError(kErrLibraryOpen, "", m_path);
    return kErrLibraryRead;
  }
  CLibIndexError error;
  if (ReadLibraryHeaderAndIndex(m_file, &m_index, &m_names, &m_header, &error) != 0) {
    std::string detail;
    if (error.hasLine) detail = std::string(m_path) + ", line = \"" + error.line + "\"";
    ReportLibraryError(error.code, detail.c_str(), m_path);
    return kErrLibraryRead;
  }
  m_index.Rebase(m_header.bodyStart, m_file);
  state = 1;
  return 0;
}

// ---------------------------------------------------------------------------
// CFootprintLibraryList

CFootprintLibraryList::CFootprintLibraryList() = default;

CFootprintLibraryList::~CFootprintLibraryList() {
  if (ownsLibraries)
    DeleteLibraries();
  else
    libraries.RemoveAll();
  for (int i = 0; i < itemCount; ++i) std::free(items[i].text);
  delete[] items;
}

int CFootprintLibraryList::OpenLibrary(const char* path, CFootprintLibrary** out) {
  *out = nullptr;
  auto* library = new CFootprintLibrary;
  if (int rc = library->Read(CPathName(path))) {
    delete library;
    return rc;
  }
  *out = library;
  return 0;
}

CFootprintLibrary* CFootprintLibraryList::FindOpen(const char* path) {
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) {
    auto* library = static_cast<CFootprintLibrary*>(n->data);
    if (strcasecmp(library->GetPath(), path) == 0) return library;
  }
  return nullptr;
}

int CFootprintLibraryList::AppendTo(CFootprintLibraryList* other) {
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) other->libraries.AddTail(n->data);
  return 0;
}

int CFootprintLibraryList::Remove(CFootprintLibrary* library) {
  int removed = 0;
  CPtrDListCursor cursor{libraries.GetHead()};
  while (cursor.node != nullptr) {
    if (cursor.node->data == library) {
      libraries.RemoveAt(cursor);
      ++removed;
    } else {
      cursor.node = cursor.node->next;
    }
  }
  return removed;
}

void CFootprintLibraryList::DeleteLibraries() {
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next)
    delete static_cast<CFootprintLibrary*>(n->data);
  libraries.RemoveAll();
}

int CFootprintLibraryList::Add(const char* name, int atHead) {
  char cwd[1024] = "";
  const DWORD cwdLength = GetCurrentDirectory(sizeof cwd, cwd);
  const char* current = cwdLength > 0 && cwdLength < sizeof cwd ? cwd : nullptr;
  CPathName found;
  int result = 0;
  CFootprintLibrary* library = nullptr;
  if (!FindFileOnPath(current, g_libPath.m_value, name, nullptr, found) || PathGetFileSize(found) < 1) {
    result = kErrLibraryNotFound;
  } else if (FindOpen(found.GetFullPath()) != nullptr) {
    // Already in this list: listed once, so that it is deleted once.
    return 0;
  } else {
    result = OpenLibrary(found.GetFullPath(), &library);
    if (result == kErrLibraryOpen) result = kErrLoadingLibrary;
  }
  if (result != 0) {
    ReportLibraryError(result, name, nullptr);
    return result;
  }
  if (atHead)
    libraries.AddHead(library);
  else
    libraries.AddTail(library);
  return 0;
}

int CFootprintLibraryList::LoadFromIni() {
  int result = 0;
  char key[16] = "LIB";
  for (int i = 0; i < kFootprintLibraryKeys; ++i) {
    IncrementNameIndex(key, sizeof key);
    char value[kIniValueRoom] = "";
    GetProfileValue(kFootprintSection, key, "", value, sizeof value, nullptr);
    if (value[0] == '\0') break;
    std::string path = value;
    if (path[0] == '"') {
      path.erase(0, 1);
      if (!path.empty() && path.back() == '"') path.pop_back();
    }
    if (PathGetExt(path.c_str()).IsEmpty()) {
      char ext[16] = "";
      AppLoadText(kTextFootprintExt, ext, sizeof ext);
      path += ext;
    }
    if (Add(path.c_str(), 0) != 0) result = 1;
  }
  loaded = 1;
  ownsLibraries = 1;
  return result;
}

void CFootprintLibraryList::EnsureLoaded() {
  if (loaded) return;
  LoadFromIni();
  loaded = 1;
}

CFootprintEntry* CFootprintLibraryList::FindFootprint(const char* name) {
  for (CPtrDListNode* n = libraries.GetHead(); n != nullptr; n = n->next) {
    auto* library = static_cast<CFootprintLibrary*>(n->data);
    CNameSet* names = library->GetNames();
    if (names == nullptr || names->Check(name, 0) != 0) continue;
    if (CLibEntry* e = library->GetIndex()->FindEntry(name)) return static_cast<CFootprintEntry*>(e);
  }
  return nullptr;
}

int CFootprintLibraryList::GetFootprintNames(CNamePair** out, int sorted) {
  if (items != nullptr) {
    *out = items;
    return itemCount;
  }
  EnsureLoaded();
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
