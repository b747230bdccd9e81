// The local libraries of a design.
#include "schematic/design/local_libraries.h"

#include <cstdio>
#include <cstring>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "schematic/design/design_file.h"
#include "schematic/libfiles/library_list.h"

int ILocalLibraryFiles::Open(int, const CPathName& path) {
  return PathIsFile(path) ? 0 : kLibraryNotFound;
}

void* ILocalLibraryFiles::FindEntry(int, const CPathName&, const char*) { return nullptr; }

void* ILocalLibraryFiles::FindConfigured(int, const char*) { return nullptr; }

void ILocalLibraryFiles::EmptyLists() {}

void ILocalLibraryFiles::RemoveFromList(int, const CPathName&) {}

namespace {

std::string Trim(const std::string& text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
  return text.substr(b, e - b);
}

std::string Unquote(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

std::string LibraryEntryName(const char* spec) {
  std::string text = Trim(spec != nullptr ? spec : "");
  // A quoted name may hold blanks: the name part ends after its quote.
  if (!text.empty() && text.front() == '"') {
    const size_t close = text.find('"', 1);
    if (close != std::string::npos) return text.substr(1, close - 1);
  }
  return Unquote(Trim(text.substr(0, text.find(' '))));
}

void CLocalLibraries::Clear() {
  m_lists[0].clear();
  m_lists[1].clear();
}

int CLocalLibraries::Load(const std::vector<std::string>& names, const CPathName& designPath,
                          CMessageViewerClient* record) {
  Clear();
  // A library the entries no longer name (a family change took it off)
  // must not be searched any more.
  m_files->EmptyLists();
  if (names.empty()) return 0;
  const CString dir = designPath.IsEmpty() ? CString("") : PathGetDriveDir(designPath);
  int kept = 0;
  for (const std::string& entry : names) {
    CString symbolName, packageName;
    SplitLibrarySpec(Trim(entry).c_str(), &symbolName, &packageName);
    const std::string libName[2] = {static_cast<const char*>(symbolName), static_cast<const char*>(packageName)};
    for (int kind = 0; kind < 2; ++kind) {
      if (libName[kind].empty()) continue;
      // The design's own directory first, then the name as it stands.
      CPathName found(libName[kind].c_str(), dir.IsEmpty() ? nullptr : static_cast<const char*>(dir));
      if (!PathIsRelative(libName[kind].c_str()) || !PathIsFile(found)) {
        CPathName plain(libName[kind].c_str());
        if (PathIsFile(plain)) found = plain;
      }
      int rc = Add(kind, found);
      if (rc == 0) continue;
      if (kept == 0) kept = rc;
      if (rc == kLibraryNotFound) {
        char text[1200];
        std::snprintf(text, sizeof text, "Local library '%s' not found for '%s'", libName[kind].c_str(),
                      static_cast<const char*>(designPath.GetFullPath()));
        ReportDesignText(kLocalLibraryMissing, text, 1, record);
      }
    }
  }
  return kept;
}

void CLocalLibraries::Append(int kind, const CPathName& path) {
  std::uint32_t stamp = 0;
  CManagedFile f(path, "rb");
  if (f.m_state != MF_STATE_FAILED) stamp = FileChecksum(&f);
  f.Close();
  m_lists[kind].push_back(Library{kind, path, stamp});
}

int CLocalLibraries::Add(int kind, const CPathName& path) {
  if (int rc = m_files->Open(kind, path)) return rc;
  Append(kind, path);
  return 0;
}

void CLocalLibraries::Remove(int kind, const CPathName& path) {
  m_files->RemoveFromList(kind, path);
  std::vector<Library>& list = m_lists[kind];
  for (size_t i = list.size(); i-- > 0;) {
    if (PathCompare(list[i].path.GetFullPath(), path.GetFullPath()) == 0) list.erase(list.begin() + static_cast<long>(i));
  }
}

int CLocalLibraries::WriteLibRecords(CManagedFile* file) const {
  for (const Library& lib : m_lists[LOCAL_SYMBOL_LIBRARY]) {
    if (int rc = file->Printf("lib \"%s\" %lu%s", static_cast<const char*>(lib.path.GetFullPath()),
                              static_cast<unsigned long>(lib.stamp), "\n"))
      return rc;
  }
  return 0;
}

void* CLocalLibraries::Find(int kind, const char* name) const {
  for (const CLocalLibraries* level = this; level != nullptr; level = level->m_parent) {
    for (const Library& lib : level->m_lists[kind]) {
      if (void* entry = level->m_files->FindEntry(kind, lib.path, name)) return entry;
    }
    if (level->m_parent == nullptr || level->m_parent == level) return level->m_files->FindConfigured(kind, name);
  }
  return nullptr;
}

void CLocalLibraries::Collect(int kind, std::vector<const Library*>* out) const {
  for (const CLocalLibraries* level = this; level != nullptr; level = level->m_parent) {
    for (const Library& lib : level->m_lists[kind]) out->push_back(&lib);
    if (level->m_parent == level) break;
  }
}
