// IFOcopy's library localization (LocalizeAll): the parts the copied files
// use are gathered per library while the files are gathered; every library
// that is not copied whole gets a reduced copy at its target (holding only
// the parts in use), the copied design files are given library lines
// naming the reduced copies they do not name yet, and the reduced copies
// are written once every file is copied.
#include <memory>
#include <string>
#include <vector>

#include "orvath/items/design_file_item.h"
#include "orvath/items/library_file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/library_writers/library_writers.h"
#include "orvath/operations/copy_operation.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/find.h"

namespace {

void DeleteUsage(LibraryEntryList*& list) {
  if (!list) return;
  deleteLibraryEntries(*list);
  delete list;
  list = nullptr;
}

// The names of a record (",a,b,") one by one.
std::vector<std::string> NamesOf(const std::string& names) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= names.size()) {
    const size_t comma = names.find(',', from);
    const size_t end = comma == std::string::npos ? names.size() : comma;
    if (end > from) out.push_back(names.substr(from, end - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

}  // namespace

// --- the parts in use ---------------------------------------------------------------

void IFOcopy::releaseLibraryUsage() {
  DeleteUsage(newSymbolUsage);
  DeleteUsage(symbolUsage);
  DeleteUsage(modelUsage);
  DeleteUsage(packageUsage);
}

fileItem* IFOcopy::libraryFileItem(const LibraryFileItem* library) {
  DesignWorkspace* ws = sourceWorkspace();
  if (!ws || !library) return nullptr;
  return ws->getOrCreateFileItem(library->getPath(), nullptr);
}

void IFOcopy::collectUsedParts(fileItem* x) {
  DME_callBackStatus answer;
  report(DME_callBackAction::GettingLibDependencies, answer, x);
  progressStep();
  if (cancelled) return;
  auto* design = dynamic_cast<DesignFileItem*>(x);
  if (!design) return;
  takeNewParts(design, copyUsedSymbolEntries(design), newSymbolUsage, symbolUsage);
  takeNewParts(design, copyUsedPackageEntries(design), packageUsage, nullptr);
  takeNewParts(design, copyUsedModelEntries(design), modelUsage, nullptr);
}

void IFOcopy::takeNewParts(DesignFileItem* design, LibraryEntryList* found, LibraryEntryList*& usage,
                           const LibraryEntryList* alsoKnown) {
  if (!found) return;
  // The parts of the file's own libraries travel with those libraries.
  removeOwnLibraryEntries(*found, design);
  if (usage) removeFoundLibraryEntries(*usage, *found);
  if (alsoKnown) removeFoundLibraryEntries(*alsoKnown, *found);
  // A library of the workspace is copied whole, as any workspace file.
  for (libraryEntry* r : *found) {
    if (!r || !r->libraryItem) continue;
    fileItem* library = libraryFileItem(r->libraryItem);
    if (library && library->isLocal()) add(library);
  }
  if (!usage) {
    usage = found;
  } else {
    moveAllLibraryEntries(*usage, *found);
    delete found;
  }
}

void IFOcopy::foldNewSymbolUsage() {
  if (!newSymbolUsage) return;
  for (int n = newSymbolUsage->count(); n > 0 && !cancelled; --n) progressStep();
  if (!symbolUsage) {
    symbolUsage = newSymbolUsage;
    newSymbolUsage = nullptr;
  } else {
    moveAllLibraryEntries(*symbolUsage, *newSymbolUsage);
  }
}

void IFOcopy::planLocalization(LocalizedLibraryList& libraries, LibraryEntryList* usage) {
  if (!usage) return;
  while (auto* first = usage->first()) {
    LibraryFileItem* library = first->item ? first->item->libraryItem : nullptr;
    if (!library) {
      delete first->item;
      usage->remove(first);
      continue;
    }
    fileItem* item = libraryFileItem(library);
    fileItem* shown = item ? item : library;
    DME_callBackStatus answer;
    const bool models = shown->getFileType().value() == DME_fileTypeEnum::LIB;
    report(models ? DME_callBackAction::DeterminingLibModels : DME_callBackAction::DeterminingLibSymbols, answer,
           shown, shown);
    progressStep();
    if (cancelled) return;
    auto mapped = targetMap.find(shown);
    const pathstring target =
        mapped != targetMap.end() ? mapped->second : targetPathFor(shown, pathstring(shown->getPath()));
    localizedLibrary* entry = nullptr;
    for (auto& known : libraries)
      if (known->path.compareEqualQuickly(target)) entry = known.get();
    if (!entry) {
      libraries.push_back(std::make_unique<localizedLibrary>(target));
      entry = libraries.back().get();
    }
    for (auto* n = usage->first(); n;) {
      auto* following = usage->next(n);
      libraryEntry* r = n->item;
      if (r && r->libraryItem == library) {
        if (findLibraryEntry(r->names.c_str(), entry->usage))
          delete r;
        else
          entry->usage.append(r);
        usage->remove(n);
      }
      n = following;
    }
  }
}

// --- the files that name the reduced libraries ----------------------------------------

void IFOcopy::markRoots() {
  rootItems.clear();
  // Only the library lines of localized libraries depend on it.
  if (symbolLibraries.empty() && packageLibraries.empty()) return;
  dummyCallback quiet;
  std::unordered_set<fileItem*> marked;
  auto markFrom = [&](fileItem* start) {
    std::vector<fileItem*> stack{start};
    marked.insert(start);
    while (!stack.empty()) {
      auto* item = dynamic_cast<DesignFileItem*>(stack.back());
      stack.pop_back();
      if (!item) continue;
      for (const List<fileItem*>* list : {&item->dependencyList(&quiet), &item->systemDependencyList(&quiet)})
        for (fileItem* next : *list)
          if (marked.insert(next).second) stack.push_back(next);
    }
  };
  // A file reached from another copied file is marked; one reached only
  // from itself is not.
  for (fileItem* x : workItems) {
    const bool wasMarked = marked.count(x) != 0;
    markFrom(x);
    if (!wasMarked) marked.erase(x);
  }
  for (fileItem* x : workItems)
    if (!marked.count(x)) rootItems.insert(x);
}

void IFOcopy::checkModelReferences() {
  modelReferenceFlag = 0;
  for (const auto& entry : symbolLibraries)
    for (libraryEntry* r : entry->usage) {
      if (!r || !r->libraryItem) continue;
      if (!r->libraryItem->isSystemLibrary() && !isPartLib(r->libraryItem->getPath())) continue;
      const std::vector<std::string> names = NamesOf(r->names);
      for (fileItem* root : rootItems) {
        auto* design = dynamic_cast<DesignFileItem*>(root);
        if (!design) continue;
        for (const std::string& name : names)
          if (design->findLibraryPart(name.c_str(), nullptr)) {
            modelReferenceFlag = 1;
            return;
          }
      }
    }
}

pathstring IFOcopy::resolvedPath(const pathstring& path) {
  pathstring resolved = path;
  resolveReference(resolved, 0, 0);
  return resolved;
}

void IFOcopy::noteLocalizedLibrary(const pathstring& reference, int skipModels) {
  for (LocalizedLibraryList* libraries : {&symbolLibraries, skipModels ? nullptr : &modelLibraries, &packageLibraries}) {
    if (!libraries) continue;
    for (auto& entry : *libraries)
      if (entry->path.compareEqualQuickly(reference)) {
        entry->used = 1;
        return;
      }
  }
}

void IFOcopy::clearLocalizedLibraryMarks() {
  for (LocalizedLibraryList* libraries : {&symbolLibraries, &modelLibraries, &packageLibraries})
    for (auto& entry : *libraries) entry->used = 0;
}

std::unique_ptr<std::vector<std::string>> IFOcopy::getLibraryLines() {
  // A file that another copied file depends on gets no lines when a root
  // file already finds the localized symbols in its own libraries.
  const bool root = currentItem && rootItems.count(currentItem) != 0;
  if (!root && modelReferenceFlag) return nullptr;
  if (symbolLibraries.empty() && packageLibraries.empty()) return nullptr;
  auto lines = std::make_unique<std::vector<std::string>>();
  std::vector<pathstring> symbols, packages;
  for (const auto& entry : symbolLibraries)
    if (!entry->used) symbols.push_back(entry->path);
  for (const auto& entry : packageLibraries)
    if (!entry->used) packages.push_back(entry->path);
  for (const pathstring& path : symbols) {
    const pathstring named = resolvedPath(path);
    lines->push_back("\"" + std::string(named.getNameNoExt()) + "\"  [" + std::string(named.getExt()) + "]");
  }
  for (const pathstring& path : packages) {
    const pathstring named = resolvedPath(path);
    lines->push_back("\"" + std::string(named.getNameNoExt()) + "\"  [," + std::string(named.getExt()) + "]");
  }
  return lines;
}

std::unique_ptr<std::vector<std::string>> IFOcopy::getModelLibraries() {
  if (modelLibraries.empty()) return nullptr;
  std::vector<pathstring> unnamed;
  for (const auto& entry : modelLibraries)
    if (!entry->used) unnamed.push_back(entry->path);
  auto libraries = std::make_unique<std::vector<std::string>>();
  for (const pathstring& path : unnamed) libraries->push_back(resolvedPath(path));
  return libraries;
}

// --- writing the reduced libraries ------------------------------------------------------

void IFOcopy::writeLocalizedLibraries() {
  writeLocalizedList(symbolLibraries);
  writeLocalizedList(modelLibraries);
  writeLocalizedList(packageLibraries);
}

void IFOcopy::writeLocalizedList(LocalizedLibraryList& libraries) {
  if (cancelled) {
    libraries.clear();
    return;
  }
  // The parts of a library that was copied whole need no reduced copy.
  for (auto it = libraries.begin(); it != libraries.end();) {
    LibraryEntryList& usage = (*it)->usage;
    for (auto* n = usage.first(); n;) {
      auto* following = usage.next(n);
      libraryEntry* r = n->item;
      fileItem* library = r && r->libraryItem ? libraryFileItem(r->libraryItem) : nullptr;
      if (!r || (library && !library->isInSystemDirectory() && processedItems.contains(library))) {
        delete r;
        usage.remove(n);
      }
      n = following;
    }
    it = usage.isEmpty() ? libraries.erase(it) : std::next(it);
  }
  DesignWorkspace* ws = sourceWorkspace();
  while (!libraries.empty()) {
    // The entry leaves the list first: a Cancel answer empties the lists.
    std::unique_ptr<localizedLibrary> entry = std::move(libraries.front());
    libraries.pop_front();
    const pathstring path = entry->path;
    currentItem = nullptr;
    sourceNameText = path.getBase();
    sourceDirectoryText.clear();
    currentTarget = path;
    issueReport(DME_callBackAction::LocalizingLibrary, nullptr, nullptr);
    if (cancelled) break;
    if (path.existsDirectory()) {
      issueReport(DME_callBackAction::CannotWriteFile, nullptr, nullptr);
      if (cancelled) break;
    }
    const bool models = path.getExtNoDot().compareEqualQuickly(pathstring("lib")) != 0;
    std::unique_ptr<LibraryFileItem> existing;
    WIN32_FIND_DATA data;
    HANDLE h = path.existsFile() && ws ? FindFirstFile(path.c_str(), &data) : INVALID_HANDLE_VALUE;
    if (h != INVALID_HANDLE_VALUE) {
      FindClose(h);
      existing = std::make_unique<LibraryFileItem>(data, std::string(path.getPath()).c_str(), &ws->getItemContext());
      currentItem = existing.get();
      sourceNameText = existing->nameString();
      sourceDirectoryText = existing->directoryString();
      issueReport(DME_callBackAction::OverwritingFile, nullptr, nullptr);
      currentItem = nullptr;
      if (cancelled) break;
      // What the library at the target holds stays in it. A model library
      // has no index of its parts: its texts are read from the file itself,
      // and one that cannot be read is left as it is rather than replaced
      // by the collected models alone.
      if (models) {
        if (!mergeHeldModels(entry->usage, existing.get())) {
          issueReport(DME_callBackAction::CannotWriteFile, nullptr, nullptr);
          if (cancelled) break;
          continue;
        }
      } else {
        std::unique_ptr<LibraryEntryList> held(getAllLibraryEntries(existing.get()));
        std::unique_ptr<LibraryEntryList> merged(mergeLibraryEntryLists(entry->usage, *held));
        deleteLibraryEntries(*held);
        deleteLibraryEntries(entry->usage);
        entry->usage.makeEmpty();
        moveAllLibraryEntries(entry->usage, *merged);
      }
    }
    if (models)
      writeLocalizedModelLibrary(path, entry->usage, this);
    else
      writeLocalizedSymbolLibrary(path, entry->usage, this);
    currentItem = nullptr;
    if (cancelled) break;
  }
  currentItem = nullptr;
  currentTarget.clear();
}
