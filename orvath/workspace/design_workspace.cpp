// DesignWorkspace: reading the directory into items, finding and making
// items by path, the ordered item list and the library item list.
#include "orvath/workspace/design_workspace.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "orvath/library/library_state.h"

namespace {

workspaceItemKind* itemKind = nullptr;

bool IsDirectory(const WIN32_FIND_DATA& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// The entry of one path (no wildcards), as the listing gives it.
bool FindEntry(const pathstring& path, WIN32_FIND_DATA& data) {
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  HANDLE h = FindFirstFile(path.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

}  // namespace

void setWorkspaceItemKind(workspaceItemKind* kind) { itemKind = kind; }

workspaceItemKind* getWorkspaceItemKind() { return itemKind; }

DesignWorkspace::DesignWorkspace(const pathstring& dir) : kind(itemKind) {
  std::string lfn;
  dir.getLFN(lfn);
  directory = pathstring(lfn);
  directory.forceEndInSlash();
}

DesignWorkspace::~DesignWorkspace() {
  auto& open = OrvathOpenWorkspaces();
  auto it = std::find(open.begin(), open.end(), this);
  if (it != open.end()) open.erase(it);
  if (!kind) return;
  for (fileItem* item : items) kind->destroy(item);
  for (fileItem* item : libraryItems) kind->destroy(item);
}

void DesignWorkspace::refresh() {
  if (!kind) return;
  for (fileItem* item : items) kind->update(item, nullptr, 0);

  // Every file directly in the directory; these are the items that exist.
  std::vector<fileItem*> listed;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile((directory + "*").c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!IsDirectory(data)) listed.push_back(getOrCreateFileItem((directory + data.cFileName).c_str(), &data));
    } while (FindNextFile(h, &data));
    FindClose(h);
  }
  std::sort(listed.begin(), listed.end());

  // Items the listing did not meet (dependencies outside the directory,
  // files since removed) are looked up one by one; missing ones stay.
  for (fileItem* item : items) {
    if (std::binary_search(listed.begin(), listed.end(), item)) continue;
    if (FindEntry(kind->fullPath(item), data)) {
      kind->update(item, &data, IsDirectory(data) ? 0 : 1);
      kind->classify(item);
    }
  }
  for (fileItem* item : libraryItems) {
    if (FindEntry(kind->fullPath(item), data))
      kind->update(item, &data, IsDirectory(data) ? 0 : 1);
    else
      kind->update(item, nullptr, 0);
    kind->classify(item);
  }
}

fileItem* DesignWorkspace::findIn(const std::vector<fileItem*>& list, const pathstring& path) const {
  for (fileItem* item : list)
    if (kind->fullPath(item).compareEqualQuickly(path)) return item;
  return nullptr;
}

fileItem* DesignWorkspace::findFileItem(const char* path) const {
  if (!kind || !path) return nullptr;
  pathstring p(path);
  p.tidyUp(0);
  return findIn(items, p);
}

fileItem* DesignWorkspace::findLibraryItem(const char* path) const {
  if (!kind || !path) return nullptr;
  pathstring p(path);
  p.tidyUp(0);
  return findIn(libraryItems, p);
}

fileItem* DesignWorkspace::getOrCreateFileItem(const char* path, const WIN32_FIND_DATA* data) {
  return getOrCreate(false, path, data);
}

fileItem* DesignWorkspace::getOrCreateLibraryItem(const char* path, const WIN32_FIND_DATA* data) {
  return getOrCreate(true, path, data);
}

fileItem* DesignWorkspace::getOrCreate(bool library, const char* path, const WIN32_FIND_DATA* data) {
  if (!kind || !path || !*path) return nullptr;
  std::vector<fileItem*>& list = library ? libraryItems : items;
  pathstring p(path);
  p.tidyUp(0);
  if (fileItem* known = findIn(list, p)) {
    if (data) kind->update(known, data, 1);
    return known;
  }

  std::string lfn;
  p.getLFN(lfn);
  const pathstring full(lfn);
  WIN32_FIND_DATA entry;
  bool isFile = true;
  if (data) {
    entry = *data;
  } else if (FindEntry(full, entry)) {
    isFile = !IsDirectory(entry);
  } else {
    // Not on disk: an entry that carries only the name.
    std::memset(&entry, 0, sizeof entry);
    const std::string base = full.getBase();
    std::memcpy(entry.cFileName, base.c_str(), std::min(base.size(), sizeof entry.cFileName - 1));
    isFile = false;
  }
  // The entry's name is the file's; the directory comes from the path.
  fileItem* item = kind->create(entry, full.getPath(), *this, library ? 1 : 0);
  if (!item) return nullptr;
  kind->update(item, nullptr, isFile ? 1 : 0);
  kind->classify(item);
  if (library) {
    libraryItems.push_back(item);
    return item;
  }
  fileItem* kept = insertFileItem(item);
  if (kept != item) {
    kind->destroy(item);
    if (isFile) kind->update(kept, &entry, 1);
  }
  return kept;
}

fileItem* DesignWorkspace::insertFileItem(fileItem* item) {
  if (!kind || !item) return item;
  // From the end towards the front: the new item goes right after the
  // first item that sorts before it; an equal item is kept instead.
  auto it = items.end();
  while (it != items.begin()) {
    const int order = kind->compare(item, *(it - 1));
    if (order == 0) return *(it - 1);
    if (order > 0) break;
    --it;
  }
  items.insert(it, item);
  return item;
}

void DesignWorkspace::clearVisitMarks() {
  if (!kind) return;
  for (fileItem* item : items) kind->clearVisitMarks(item);
  for (fileItem* item : libraryItems) kind->clearVisitMarks(item);
}

void DesignWorkspace::flushLibraryCaches(int resetScans) {
  if (!kind) return;
  for (fileItem* item : items) kind->flushLibraryCaches(item, resetScans);
  for (fileItem* item : libraryItems) kind->flushLibraryCaches(item, resetScans);
}
