// DesignWorkspace: reading the directory into items, finding and making
// items by path, the ordered item list and the library item list, the
// lists it answers (by category, type, locality, selection), selection,
// purging unreferenced items and dropping cached library lookups.
#include "orvath/workspace/design_workspace.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "orvath/items/library_file_item.h"
#include "orvath/items/subcategory_kinds.h"
#include "orvath/scanning/scan_pass.h"
#include "orvath/library/library_state.h"
#include "orvath/workspace/ini_file_context.h"
#include "platform/kernel/strings.h"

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
  context.itemsOfType = [this](int type) { return getFileItemsOfType(DME_fileTypeEnum(type)); };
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

std::string DesignWorkspace::indexKey(const std::string& path) {
  std::string key = path;
  std::replace(key.begin(), key.end(), '/', '\\');
  if (!key.empty()) CharLowerBuff(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

DesignFileItem* DesignWorkspace::findIn(const ItemIndex& index, const pathstring& path) {
  const auto it = index.find(indexKey(path));
  return it != index.end() ? it->second : nullptr;
}

void DesignWorkspace::rebuildIndexes() {
  itemIndex.clear();
  libraryIndex.clear();
  // emplace keeps the first item of a key, as a walk of the list finds it.
  for (DesignFileItem* item : items) itemIndex.emplace(indexKey(item->fullPathString()), item);
  for (DesignFileItem* item : libraryItems) libraryIndex.emplace(indexKey(item->fullPathString()), item);
}

fileItem* DesignWorkspace::findFileItem(const char* path) const {
  if (!path) return nullptr;
  pathstring p(path);
  p.tidyUp(0);
  return findIn(itemIndex, p);
}

fileItem* DesignWorkspace::findLibraryItem(const char* path) const {
  if (!path) return nullptr;
  pathstring p(path);
  p.tidyUp(0);
  return findIn(libraryIndex, p);
}

fileItem* DesignWorkspace::getOrCreateFileItem(const char* path, const WIN32_FIND_DATA* data) {
  return getOrCreate(false, path, data);
}

fileItem* DesignWorkspace::getOrCreateLibraryItem(const char* path, const WIN32_FIND_DATA* data) {
  return getOrCreate(true, path, data);
}

DesignFileItem* DesignWorkspace::getOrCreate(bool library, const char* path, const WIN32_FIND_DATA* data) {
  if (!path || !*path) return nullptr;
  pathstring p(path);
  p.tidyUp(0);
  if (DesignFileItem* known = findIn(library ? libraryIndex : itemIndex, p)) {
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
    libraryIndex.emplace(indexKey(item->fullPathString()), item);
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
  // The list is strictly ordered: the new item goes right after the last
  // item that sorts before it, unless the next one is equal and is kept.
  const auto it = std::lower_bound(items.begin(), items.end(), item, [](const DesignFileItem* a,
                                                                        const DesignFileItem* b) {
    return a->compareItems(*b) < 0;
  });
  if (it != items.end() && item->compareItems(**it) == 0) return *it;
  items.insert(it, item);
  // The same path under another locality: the index leads to the one that
  // comes first in the list.
  auto [slot, fresh] = itemIndex.emplace(indexKey(item->fullPathString()), item);
  if (!fresh && item->compareItems(*slot->second) < 0) slot->second = item;
  return item;
}

void DesignWorkspace::clearVisitMarks() {
  for (DesignFileItem* item : items) item->clearMarks(~0u);
  for (DesignFileItem* item : libraryItems) item->clearMarks(~0u);
}

void DesignWorkspace::flushLibraryCaches(int resetScans) {
  // With one workspace open no other one can hold a lookup into the
  // libraries' indexes: they are read again on the next lookup, so that a
  // library changed on disk is seen.
  const bool single = OrvathOpenWorkspaces().size() == 1;
  for (const std::vector<DesignFileItem*>* list : {&items, &libraryItems})
    for (DesignFileItem* item : *list) {
      if (single)
        for (const List<LibraryReference*>* refs : {&item->getSymbolReferences(), &item->getPackageReferences()})
          for (LibraryReference* r : *refs)
            if (r && r->library) r->library->clearIndex();
      if (!item->getSymbolReferences().isEmpty()) item->clearSymbolReferences();
      if (!item->getModelReferences().isEmpty()) item->clearModelReferences();
      if (!item->getPackageReferences().isEmpty()) item->clearPackageReferences();
      if (resetScans) item->clearDependencies();
    }
}

void DesignWorkspace::settingsChanged() {
  takeLibraryDirectories();
  flushLibraryCaches(1);
  // A directory that joined or left the library search path changes the
  // locality of the items in it, and with it their place in the list. Two
  // items of one path made under different settings both stay (callers may
  // hold either); the index leads to the first.
  for (DesignFileItem* item : items) item->placeInWorkspace();
  for (DesignFileItem* item : libraryItems) item->placeInWorkspace();
  std::stable_sort(items.begin(), items.end(),
                   [](const DesignFileItem* a, const DesignFileItem* b) { return a->compareItems(*b) < 0; });
  rebuildIndexes();
}

// --- lists and selection ------------------------------------------------------

List<fileItem*>* DesignWorkspace::getFileItemsOfCategory(const DME_fileCategoryEnum& category) {
  auto* list = new List<fileItem*>;
  const int wanted = category.value();
  for (DesignFileItem* item : items)
    if (item->getCategory().value() == wanted && item->getLocality() == DME_Locality::Local && item->exists() == 1 &&
        item->isTopLevel() == 1)
      list->append(item);
  if (wanted != DME_fileCategoryEnum::MiscellaneousFiles) return list;
  // Files of no category, unless a design file of the same name beside
  // them claims them for one of its subcategories. The design files by
  // type and name (letter case ignored), gathered once.
  std::set<std::pair<int, std::string>> designs;
  for (DesignFileItem* item : items)
    if (item->getLocality() == DME_Locality::Local)
      designs.emplace(item->getFileType().value(), LowerCase(item->fullPathString().getRoot()));
  for (DesignFileItem* item : items) {
    if (item->getLocality() != DME_Locality::Local) continue;
    const DME_fileTypeEnum& type = item->getFileType();
    if (type.getCategory() != DME_fileCategoryEnum::invalid) continue;
    const std::string root = LowerCase(item->fullPathString().getRoot());
    bool claimed = false;
    for (int owner : SubCategoryOwnersOfMember(type.value())) claimed = claimed || designs.count({owner, root});
    if (!claimed) list->append(item);
  }
  return list;
}

List<fileItem*>* DesignWorkspace::getFileItemsOfType(const DME_fileTypeEnum& type) {
  auto* list = new List<fileItem*>;
  for (DesignFileItem* item : items)
    if (item->getFileType().value() == type.value()) list->append(item);
  return list;
}

List<fileItem*>* DesignWorkspace::getLocalFileItems() {
  auto* list = new List<fileItem*>;
  for (DesignFileItem* item : items)
    if (item->getLocality() == DME_Locality::Local) list->append(item);
  return list;
}

List<fileItem*>* DesignWorkspace::getSelectedFileItems() {
  auto* list = new List<fileItem*>;
  for (DesignFileItem* item : items)
    if (item->isSelected()) list->append(item);
  return list;
}

List<fileItem*>* DesignWorkspace::getSelectedWorkspaceFileItems() {
  auto* list = new List<fileItem*>;
  for (DesignFileItem* item : items)
    if (item->isSelected() && item->isLocal()) list->append(item);
  return list;
}

fileItem* DesignWorkspace::findFileItemRelative(const char* path) {
  if (!path) return nullptr;
  pathstring p(path);
  p.tidyUp(0);
  pathstring base(getDirectory());
  base.tidyUp(0);
  p.assignRelativeTo(base);
  std::string lfn;
  p.getLFN(lfn);
  return findIn(itemIndex, pathstring(lfn));
}

void DesignWorkspace::selectWorkspaceFileItems() {
  for (DesignFileItem* item : items)
    if (item->isLocal()) item->select();
}

void DesignWorkspace::selectAllFileItems() {
  for (DesignFileItem* item : items) item->select();
}

void DesignWorkspace::deselectAllFileItems() {
  for (DesignFileItem* item : items) item->deselect();
  for (DesignFileItem* item : libraryItems) item->deselect();
}

void DesignWorkspace::appendSelectedFileItems(List<fileItem*>& list) {
  if (list.isEmpty()) {
    for (DesignFileItem* item : items)
      if (item->isSelected()) list.append(item);
    return;
  }
  // Merged by the item order; an item the list holds already stays once.
  auto* at = list.first();
  for (DesignFileItem* item : items) {
    if (!item->isSelected()) continue;
    while (at) {
      auto* known = dynamic_cast<DesignFileItem*>(at->item);
      if (!known || item->compareItems(*known) <= 0) break;
      at = list.next(at);
    }
    if (at && at->item == item) continue;
    if (at) {
      if (auto* known = dynamic_cast<DesignFileItem*>(at->item); known && item->compareItems(*known) == 0) continue;
    }
    list.insertBefore(at, item);
  }
}

void DesignWorkspace::purgeUnreferencedItems() {
  clearVisitMarks();
  for (const std::vector<DesignFileItem*>* list : {&items, &libraryItems})
    for (DesignFileItem* item : *list)
      if (item->getLocality() == DME_Locality::Local && !(item->getMarks() & 1)) item->setMarks(1);
  // A library that a kept item's cached lookups point into is kept too.
  for (bool more = true; more;) {
    more = false;
    for (const std::vector<DesignFileItem*>* list : {&items, &libraryItems})
      for (DesignFileItem* item : *list) {
        if (!(item->getMarks() & 1)) continue;
        for (const List<LibraryReference*>* refs :
             {&item->getSymbolReferences(), &item->getModelReferences(), &item->getPackageReferences()})
          for (LibraryReference* r : *refs)
            if (r && r->library && !(r->library->getMarks() & 1) &&
                std::find(libraryItems.begin(), libraryItems.end(), r->library) != libraryItems.end()) {
              r->library->setMarks(1);
              more = true;
            }
      }
  }
  std::vector<DesignFileItem*> unreferenced;
  for (std::vector<DesignFileItem*>* list : {&items, &libraryItems}) {
    auto keep = std::stable_partition(list->begin(), list->end(), [](DesignFileItem* i) { return i->getMarks() != 0; });
    for (auto it = keep; it != list->end(); ++it)
      if (std::find(unreferenced.begin(), unreferenced.end(), *it) == unreferenced.end()) unreferenced.push_back(*it);
    list->erase(keep, list->end());
  }
  rebuildIndexes();
  for (DesignFileItem* item : unreferenced) delete item;
  clearVisitMarks();
}
