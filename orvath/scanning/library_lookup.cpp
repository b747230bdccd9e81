// The libraries a design file attaches and the lookups of symbols, their
// base symbols, views and packages through them (and through the part
// libraries of the settings, when the scan follows libraries). The
// item caches what it resolved in its reference lists.
#include <cstdio>
#include <cstring>
#include <vector>

#include "orvath/files/find_file.h"
#include "orvath/items/design_file_item.h"
#include "orvath/items/item_context.h"
#include "orvath/items/library_file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/library/library_state.h"
#include "orvath/scanning/function_object.h"
#include "orvath/scanning/scan_pass.h"
#include "orvath/workspace/ini_file_context.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"

namespace {

// The settings' part libraries, when there are settings.
IniFileContext* Settings() { return OrvathSettingsReader(); }

// The caller owns the new reference until it is put in one of the item's lists; the clear methods
// at the end delete what those lists hold.
LibraryReference* NewReference(LibraryFileItem* library, LibraryIndexEntry* record, const std::string& name) {
  auto* r = new LibraryReference;
  r->library = library;
  r->record = record;
  r->name = name;
  return r;
}

// The first ".slb" of the lower-case path made ".plb".
std::string PackageLibraryPath(std::string path) {
  // "C:\Lib\TTL.SLB" gives "c:\lib\ttl.plb". A path without ".slb" comes back merely in lower
  // case.
  path = LowerCase(path);
  const size_t at = path.find(".slb");
  if (at != std::string::npos) path.replace(at, 4, ".plb");
  return path;
}

}  // namespace

// A bare file name is placed in the workspace directory before the lookup. Null means there is no
// workspace, no lookup function, or no library item for the path, and then nothing is attached.
LibraryFileItem* DesignFileItem::attachLibrary(const pathstring& path) {
  pathstring p = path;
  if (p.getPath().empty() && workspace) p.changePath(workspace->directory);
  if (!workspace || !workspace->getLibraryItem) return nullptr;
  auto* library = dynamic_cast<LibraryFileItem*>(workspace->getLibraryItem(p.c_str()));
  if (!library) return nullptr;
  // The kind is set afresh from the file type on each attach. A type outside the four cases stays
  // NoKind; it is still appended, but the symbol searches pass over it.
  library->libraryKind = LibraryFileItem::NoKind;
  library->classify();
  switch (library->getFileType().value()) {
    case DME_fileTypeEnum::SLB: library->libraryKind = LibraryFileItem::SymbolLibrary; break;
    case DME_fileTypeEnum::LIB: library->libraryKind = LibraryFileItem::ModelLibrary; break;
    case DME_fileTypeEnum::PLB: library->libraryKind = LibraryFileItem::PackageLibrary; break;
    case DME_fileTypeEnum::FLB: library->libraryKind = LibraryFileItem::FootprintLibrary; break;
    default: break;
  }
  // The order of attachment is the order in which the symbol searches ask the libraries. There is
  // no check for a library attached before.
  libraries.append(library);
  return library;
}

LibraryFileItem* DesignFileItem::findAttachedLibrary(const char* path) const {
  const pathstring wanted(path);
  for (LibraryFileItem* library : libraries)
    if (library->fullPathString().compareEqualQuickly(wanted)) return library;
  return nullptr;
}

// A plain query: it reports nothing, leaves the record's owner alone and caches no reference. The
// record pointer may be null when just the yes or no matters.
int DesignFileItem::findLibraryPart(const char* name, LibraryIndexEntry** record) {
  for (LibraryFileItem* library : libraries) {
    if (library->libraryKind != LibraryFileItem::SymbolLibrary) continue;
    if (LibraryIndexEntry* found = library->findEntry(name, nullptr)) {
      if (record) *record = found;
      return 1;
    }
  }
  return 0;
}

LibraryReference* DesignFileItem::findCachedReference(const List<LibraryReference*>& list, const LibraryReference* r) {
  for (LibraryReference* known : list)
    if (known->sameAs(*r)) return known;
  return nullptr;
}

// Takes over r. An equal reference already in the list makes this delete r, so a caller must not
// touch the pointer afterwards.
void DesignFileItem::addReference(List<LibraryReference*>& list, LibraryReference* r) {
  if (findCachedReference(list, r))
    delete r;
  else
    list.append(r);
}

LibraryReference* DesignFileItem::findSymbolInAttachedLibraries(const char* name, InternalFunctionObject* fo) {
  for (LibraryFileItem* library : libraries) {
    if (library->libraryKind != LibraryFileItem::SymbolLibrary) continue;
    if (LibraryIndexEntry* record = library->findEntry(name, fo)) {
      // readDefinition and followPartSymbol find the library file through the owner, so it has to
      // be set before the record is handed on.
      record->owner = library;
      return NewReference(library, record, name);
    }
  }
  return nullptr;
}

// Asks the item's cached references first, then the attached libraries, then, during a scan, the
// settings' part libraries. A hit brings its base symbols into the cache and its view files into
// the dependencies. Null means that no place searched had the name.
LibraryIndexEntry* DesignFileItem::findSymbol(const char* name, InternalFunctionObject* fo) {
  LibraryReference* hit = nullptr;
  for (LibraryReference* known : symbolReferences)
    if (lstrcmpi(known->name.c_str(), name) == 0) {
      hit = known;
      break;
    }
  if (!hit) {
    LibraryReference* found = findSymbolInAttachedLibraries(name, fo);
    if (found) found->library->used = 1;
    if (!found && fo->wantsHeaderOnly() && Settings()) found = Settings()->findSymbolInPartLibs(name, fo);
    if (found) {
      // The cache was searched by name alone; sameAs may still match an entry there. The new
      // reference is then deleted and the cached one used, so that the list holds no equal pair.
      LibraryReference* same = findCachedReference(symbolReferences, found);
      if (same) {
        delete found;
        hit = same;
      } else {
        symbolReferences.append(found);
        hit = found;
      }
    }
  }
  if (!hit) {
    if (fo->wantsHeaderOnly()) fo->reportLibraryProblem(DME_callBackAction::CannotFindSymbol, name, nullptr);
    return nullptr;
  }
  // The base chain, in the hit's library; a name met before ends it.
  std::vector<std::string> met{LowerCase(hit->name)};
  // Bases are searched in the hit's own library alone. The list of met names stops a circle: with
  // A based on B and B based on A, met grows from a to a, b, and the next base, A, ends the loop.
  for (LibraryIndexEntry* at = hit->record; at && at->hasBase;) {
    const std::string base = at->baseName;
    bool seen = false;
    for (const std::string& m : met) seen = seen || m == LowerCase(base);
    if (seen) break;
    met.push_back(LowerCase(base));
    LibraryIndexEntry* next = hit->library->findEntry(base.c_str(), fo);
    // A missing base is reported during a scan and ends the chain, but the symbol itself still
    // counts as found.
    if (!next) {
      if (fo->wantsHeaderOnly()) fo->reportLibraryProblem(DME_callBackAction::CannotFindSymbol, base.c_str(), nullptr);
      break;
    }
    next->owner = hit->library;
    // addReference may delete the reference made here, so the loop goes on with the record in
    // next.
    addReference(symbolReferences, NewReference(hit->library, next, base));
    at = next;
  }
  // A hit from the cache has not passed through the searches above, so the owner is set again
  // before addSymbolViews reads the definition through it.
  hit->record->owner = hit->library;
  addSymbolViews(hit, fo);
  return hit->record;
}

// Needs a record whose owner is set. Answers 1 with the definition in text, or 0; a failed open or
// read is reported, while a negative size or a failed seek gives 0 without a notice.
int DesignFileItem::readDefinition(LibraryIndexEntry* record, std::string& text, InternalFunctionObject* fo,
                                   bool binary) {
  LibraryFileItem* library = record->owner;
  FILE* f = kfopen(library->getPath(), binary ? "rb" : "rt");
  if (!f) {
    fo->issueReport(DME_callBackAction::CannotReadFile, "", library);
    return 0;
  }
  // The record's offset counts from the end of the index, so the index is built before getIndexEnd
  // is asked. With an index end of 1000 and an offset of 200, reading starts at byte 1200.
  if (library->getIndex().empty()) library->generateIndexList();
  const long at = static_cast<long>(library->getIndexEnd()) + record->offset;
  int ok = 0;
  if (record->size >= 0 && std::fseek(f, at, SEEK_SET) == 0) {
    text.assign(static_cast<size_t>(record->size), '\0');
    const size_t n = record->size ? std::fread(&text[0], 1, text.size(), f) : 0;
    // A short read without a stream error is accepted and the text cut to what arrived. Text mode
    // may translate line ends, so fewer characters than the record's size can be normal.
    if (n != text.size() && std::ferror(f)) {
      fo->issueReport(DME_callBackAction::ErrorReadingFile, "", library);
    } else {
      text.resize(n);
      ok = 1;
    }
  }
  std::fclose(f);
  return ok;
}

// Reads the symbol's "@views" section, one "name=file" per line, and files each schematic it can
// find as a dependency of this item. An unreadable definition or one without the section adds
// nothing.
void DesignFileItem::addSymbolViews(LibraryReference* reference, InternalFunctionObject* fo) {
  std::string text;
  if (!readDefinition(reference->record, text, fo, false)) return;
  LibraryFileItem* library = reference->library;
  size_t at = text.find("@views");
  if (at == std::string::npos) return;
  // Moves to the end of the "@views" line itself; each turn of the loop then starts one character
  // after the last line end.
  at = text.find('\n', at);
  while (at != std::string::npos && at + 1 < text.size()) {
    const size_t from = at + 1;
    if (text[from] == '@') break;
    at = text.find('\n', from);
    std::string line = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // Skips lines without '=', with nothing after it, or with a value that starts with '*'. The
    // continue cannot loop forever, as at was already moved to the next line end.
    if (eq == std::string::npos || (eq + 1 < line.size() && line[eq + 1] == '*') || eq + 1 >= line.size()) continue;
    std::string file;
    // The view is looked for from the library's directory, not from that of the design file, with
    // ".sch" as the default extension.
    findFile(library->directoryString().c_str(), librarySearchPath().c_str(), line.substr(eq + 1).c_str(), ".sch",
             file);
    if (file.empty() || !workspace || !workspace->getItem) continue;
    pathstring full(file.c_str());
    full.assignRelativeTo(library->directoryString());
    fileItem* item = workspace->getItem(full.c_str());
    if (!item) continue;
    // Views of a system library or of one of the settings' part libraries become system
    // dependencies, those of other libraries ordinary ones.
    if (!library->isSystemLibrary() && !isPartLib(library->getPath()))
      addDependency(item);
    else
      addSystemDependency(item);
  }
}

// Answers the package's record or null. libraryPath is changed for the caller too: it comes back
// in lower case and, during a scan, naming a ".plb" where it named a ".slb".
LibraryIndexEntry* DesignFileItem::findPackage(const char* name, std::string& libraryPath, const char*,
                                               InternalFunctionObject* fo) {
  libraryPath = LowerCase(libraryPath);
  LibraryIndexEntry* found = nullptr;
  LibraryReference* hit = nullptr;
  // The package library of the path (a symbol library's path names the
  // one beside it) is asked first, also for a path that already names it;
  // like every search of the settings' libraries, only when following them.
  if (fo->wantsHeaderOnly()) {
    if (libraryPath.find(".slb") != std::string::npos) libraryPath = PackageLibraryPath(libraryPath);
    if (Settings())
      if (LibraryFileItem* library = Settings()->findPartLib(libraryPath.c_str()))
        if (LibraryIndexEntry* record = library->findEntry(name, fo)) {
          record->owner = library;
          found = record;
          LibraryReference* r = NewReference(library, record, name);
          // An equal reference in the cache wins and the new one is deleted; hit then points at
          // whichever of the two the list owns.
          LibraryReference* same = findCachedReference(packageReferences, r);
          if (same) delete r;
          else packageReferences.append(r);
          hit = same ? same : r;
        }
  }
  if (!found) {
    // Reached when the library named by the path had no such package, or was not asked. The cache
    // comes before the wider search through the settings' libraries.
    for (LibraryReference* known : packageReferences)
      if (lstrcmpi(known->name.c_str(), name) == 0) {
        hit = known;
        break;
      }
    if (!hit && fo->wantsHeaderOnly() && Settings())
      if (LibraryReference* r = Settings()->findPackageInPartLibs(name, fo)) {
        LibraryReference* same = findCachedReference(packageReferences, r);
        if (same) delete r;
        else packageReferences.append(r);
        hit = same ? same : r;
      }
    if (hit) found = hit->record;
  }
  if (hit) {
    std::vector<std::string> met{LowerCase(hit->name)};
    // Follows the bases as findSymbol does, with the same stop for circles, but a missing base
    // ends the chain without a report.
    for (LibraryIndexEntry* at = hit->record; at && at->hasBase;) {
      const std::string base = at->baseName;
      bool seen = false;
      for (const std::string& m : met) seen = seen || m == LowerCase(base);
      if (seen) break;
      met.push_back(LowerCase(base));
      LibraryIndexEntry* next = hit->library->findEntry(base.c_str(), fo);
      if (!next) break;
      next->owner = hit->library;
      addReference(packageReferences, NewReference(hit->library, next, base));
      at = next;
    }
  }
  return found;
}

// Goes from a part's symbol to its package and files the package library as a dependency. The name
// comes from the symbol's definition; a definition without one adds nothing.
void DesignFileItem::followPartSymbol(LibraryIndexEntry* record, InternalFunctionObject* fo) {
  std::string text;
  {
    if (!record || !record->owner) return;
    if (!readDefinition(record, text, fo, true)) return;
  }
  text = LowerCase(text);
  // "component=" is preferred and "part=" is tried when it is absent; keyLength is the length of
  // the key found. "COMPONENT=DIP14" followed by a line end gives "dip14", since the text was put
  // in lower case first.
  size_t at = text.find("component=");
  size_t keyLength = 10;
  if (at == std::string::npos) {
    at = text.find("part=");
    keyLength = 5;
  }
  if (at == std::string::npos) return;
  std::string package = text.substr(at + keyLength);
  package = package.substr(0, package.find_first_of("\r\n"));
  if (package.empty()) return;
  std::string libraryPath = PackageLibraryPath(record->owner->getPath());
  // The library beside the symbol library is tried first, if the workspace knows it, and filed as
  // an ordinary dependency. Without a match there, findPackage takes over and its library becomes
  // a system dependency.
  if (workspace && workspace->findLibraryItem)
    if (auto* library = dynamic_cast<LibraryFileItem*>(workspace->findLibraryItem(libraryPath.c_str())))
      if (LibraryIndexEntry* packageRecord = library->findEntry(package.c_str(), fo)) {
        // reportPath lets the function object rewrite the path, so the item is looked up under the
        // resolved name rather than the library's own path.
        const pathstring reported = reportPath(fo, library->getPath(), 0, 0);
        fileItem* item = workspace->getItem ? workspace->getItem(reported.c_str()) : nullptr;
        packageRecord->owner = library;
        addReference(packageReferences, NewReference(library, packageRecord, package));
        if (item) addDependency(item);
        return;
      }
  if (LibraryIndexEntry* packageRecord = findPackage(package.c_str(), libraryPath, "", fo)) {
    const pathstring reported = reportPath(fo, packageRecord->owner->getPath(), 1, 0);
    if (workspace && workspace->findItem)
      if (fileItem* item = workspace->findItem(reported.c_str())) addSystemDependency(item);
  }
}

// The list owns its references, so they are deleted before it is emptied. The blank stamp and
// listsValid mark the item's lists as out of date; the two methods below do the same for models
// and packages.
void DesignFileItem::clearSymbolReferences() {
  for (LibraryReference* r : symbolReferences) delete r;
  symbolReferences.makeEmpty();
  scanStamp = EntryStamp();
  listsValid = false;
}

void DesignFileItem::clearModelReferences() {
  for (LibraryReference* r : modelReferences) delete r;
  modelReferences.makeEmpty();
  scanStamp = EntryStamp();
  listsValid = false;
}

void DesignFileItem::clearPackageReferences() {
  for (LibraryReference* r : packageReferences) delete r;
  packageReferences.makeEmpty();
  scanStamp = EntryStamp();
  listsValid = false;
}
