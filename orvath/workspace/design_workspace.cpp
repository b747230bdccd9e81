// DesignWorkspace: reading the directory into items, finding and making
// items by path, the ordered item list and the library item list.
#include "orvath/workspace/design_workspace.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "orvath/items/library_file_item.h"
#include "orvath/library/library_state.h"
#include "orvath/workspace/ini_file_context.h"

namespace {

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

DesignWorkspace::DesignWorkspace(const pathstring& dir) {
  std::string lfn;
  dir.getLFN(lfn);
  directory = pathstring(lfn);
  directory.forceEndInSlash();
  context.directory = directory;
  context.findItem = [this](const char* path) { return findFileItem(path); };
  context.clearMarks = [this] { clearVisitMarks(); };
  context.getItem = [this](const char* path) { return getOrCreateFileItem(path, nullptr); };
  context.getLibraryItem = [this](const char* path) { return getOrCreateLibraryItem(path, nullptr); };
  context.findLibraryItem = [this](const char* path) { return findLibraryItem(path); };
}

DesignWorkspace::~DesignWorkspace() {
  auto& open = OrvathOpenWorkspaces();
  auto it = std::find(open.begin(), open.end(), this);
  if (it != open.end()) open.erase(it);
  // Items point at one another in their dependency lists: none is asked
  // anything while they go.
  for (DesignFileItem* item : items) delete item;
  for (DesignFileItem* item : libraryItems) delete item;
}

void DesignWorkspace::takeLibraryDirectories() {
  const IniFileContext* reader = OrvathSettingsReader();
  context.libraryDirectories = reader ? reader->getLibraryDirectories() : std::vector<pathstring>();
}

void DesignWorkspace::refresh() {
  for (DesignFileItem* item : items) item->setExists(0);

  // Every file directly in the directory; these are the items that exist.
  std::vector<DesignFileItem*> listed;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile((directory + "*").c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!IsDirectory(data))
        if (DesignFileItem* item = getOrCreate(false, (directory + data.cFileName).c_str(), &data))
          listed.push_back(item);
    } while (FindNextFile(h, &data));
    FindClose(h);
  }
  std::sort(listed.begin(), listed.end());

  // Items the listing did not meet (dependencies outside the directory,
  // files since removed) are looked up one by one; missing ones stay.
  for (DesignFileItem* item : items) {
    if (std::binary_search(listed.begin(), listed.end(), item)) continue;
    if (FindEntry(item->fullPathString(), data)) {
      item->setFindData(data);
      item->setExists(IsDirectory(data) ? 0 : 1);
      item->classify();
    }
  }
  for (DesignFileItem* item : libraryItems) {
    if (FindEntry(item->fullPathString(), data)) {
      item->setFindData(data);
      item->setExists(IsDirectory(data) ? 0 : 1);
    } else {
      item->setExists(0);
    }
    item->classify();
  }
}

DesignFileItem* DesignWorkspace::findIn(const std::vector<DesignFileItem*>& list, const pathstring& path) {
  for (DesignFileItem* item : list)
    if (item->fullPathString().compareEqualQuickly(path)) return item;
  return nullptr;
}

fileItem* DesignWorkspace::findFileItem(const char* path) const {
  if (!path) return nullptr;
  pathstring p(path);
  p.tidyUp(0);
  return findIn(items, p);
}

fileItem* DesignWorkspace::findLibraryItem(const char* path) const {
  if (!path) return nullptr;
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

DesignFileItem* DesignWorkspace::getOrCreate(bool library, const char* path, const WIN32_FIND_DATA* data) {
  if (!path || !*path) return nullptr;
  std::vector<DesignFileItem*>& list = library ? libraryItems : items;
  pathstring p(path);
  p.tidyUp(0);
  if (DesignFileItem* known = findIn(list, p)) {
    if (data) {
      known->setFindData(*data);
      known->setExists(1);
    }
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
  takeLibraryDirectories();
  DesignFileItem* item = library ? new LibraryFileItem(entry, full.getPath().c_str(), &context)
                                 : new DesignFileItem(entry, full.getPath().c_str(), &context);
  item->setExists(isFile ? 1 : 0);
  item->classify();
  if (library) {
    libraryItems.push_back(item);
    return item;
  }
  DesignFileItem* kept = insertFileItem(item);
  if (kept != item) {
    delete item;
    if (isFile) {
      kept->setFindData(entry);
      kept->setExists(1);
    }
  }
  return kept;
}

DesignFileItem* DesignWorkspace::insertFileItem(DesignFileItem* item) {
  if (!item) return item;
  // From the end towards the front: the new item goes right after the
  // first item that sorts before it; an equal item is kept instead.
  auto it = items.end();
  while (it != items.begin()) {
    const int order = item->compareItems(**(it - 1));
    if (order == 0) return *(it - 1);
    if (order > 0) break;
    --it;
  }
  items.insert(it, item);
  return item;
}

void DesignWorkspace::clearVisitMarks() {
  for (DesignFileItem* item : items) item->clearMarks(~0u);
  for (DesignFileItem* item : libraryItems) item->clearMarks(~0u);
}

void DesignWorkspace::flushLibraryCaches(int resetScans) {
  if (!resetScans) return;
  for (DesignFileItem* item : items) item->clearDependencies();
}
