// DesignFileItem: construction (paths and locality), classification,
// order, the fileItem answers, the dependency lists and the walks over them.
#include "orvath/items/design_file_item.h"

#include <cstring>

#include "orvath/items/callback.h"
#include "orvath/items/file_classification.h"
#include "orvath/items/library_file_item.h"
#include "orvath/scanning/function_object.h"
#include "orvath/items/item_context.h"
#include "orvath/items/subcategory_kinds.h"
#include "orvath/library/library_state.h"
#include "orvath/workspace/ini_file_context.h"
#include "platform/kernel/strings.h"

namespace {

// The string-table entry of the schematic extension.
constexpr UINT kSchematicExtensionID = 533;

// Null when the item is of another class. The walks below then take such an item itself but do not
// follow it further.
DesignFileItem* AsDesignItem(fileItem* item) { return dynamic_cast<DesignFileItem*>(item); }

// The item order on the interface: locality first, then the path.
int CompareFileItems(fileItem* a, fileItem* b) {
  if (a == b) return 0;
  const DME_Locality& la = a->getLocality();
  const DME_Locality& lb = b->getLocality();
  // Two different objects with the same locality and path compare as 0, letter case ignored.
  // insertOrdered relies on this to drop duplicates.
  if (la == lb) return lstrcmpi(a->getPath(), b->getPath());
  return la < lb ? -1 : 1;
}

}  // namespace

bool DesignFileItem::EntryStamp::operator==(const EntryStamp& o) const {
  return lastWrite.dwLowDateTime == o.lastWrite.dwLowDateTime &&
         lastWrite.dwHighDateTime == o.lastWrite.dwHighDateTime && sizeHigh == o.sizeHigh &&
         sizeLow == o.sizeLow;
}

// The entry is copied, so the item keeps its own. No kind is worked out here; that waits for the
// first question about it. Without a directory the paths stay empty, and the methods that need one
// return early.
DesignFileItem::DesignFileItem(const WIN32_FIND_DATA& entry, const char* dir, const FileItemContext* ws)
    : workspace(ws), findData(entry) {
  // The entry's names may come unterminated: they end at their array's end.
  findData.cFileName[sizeof findData.cFileName - 1] = '\0';
  findData.cAlternateFileName[sizeof findData.cAlternateFileName - 1] = '\0';
  if (!dir || !*dir) return;

  fullPath = dir;
  fullPath.tidyUp(0);
  fullPath.appendComponent(findData.cFileName);
  // Name and directory are taken back out of the tidied full path, so the three agree even when
  // dir came in an untidy form.
  fileName = fullPath.getBase();
  directory = fullPath.getPath();

  placeInWorkspace();
}

void DesignFileItem::placeInWorkspace() {
  if (fullPath.empty()) return;
  // Locality: the workspace directory itself, then a system library
  // directory (even one inside the workspace), then below the workspace.
  pathstring wsDirectory;
  // A missing or empty workspace directory leaves wsDirectory empty. The tests below check for
  // that, so such an item can only become System or External.
  if (workspace) {
    wsDirectory = workspace->directory;
    wsDirectory.tidyUp(0);
    if (!wsDirectory.empty()) wsDirectory.forceEndInSlash();
  }
  if (!wsDirectory.empty() && directory.compareEqualQuickly(wsDirectory))
    locality = DME_Locality::Local;
  else if (workspace && IniFileContext::isLibraryDirectory(workspace->libraryDirectories, directory.c_str()))
    locality = DME_Locality::System;
  else if (!wsDirectory.empty() && directory.isInDirectory(wsDirectory))
    locality = DME_Locality::Local_subdir;
  else
    locality = DME_Locality::External;
}

// Only the subcategories and the three reference lists are deleted. The items in the dependency
// lists and the attached libraries are merely pointed to and must be left alone here.
DesignFileItem::~DesignFileItem() {
  for (fileItem* sub : subCategories) delete sub;
  for (List<LibraryReference*>* list : {&symbolReferences, &modelReferences, &packageReferences})
    for (LibraryReference* r : *list) delete r;
}

// --- classification -------------------------------------------------------

DesignFileItem::EntryStamp DesignFileItem::stampOfEntry() const {
  // These fields alone decide whether the file counts as changed, both for its kind and for its
  // dependency lists.
  EntryStamp s;
  s.lastWrite = findData.ftLastWriteTime;
  s.sizeHigh = findData.nFileSizeHigh;
  s.sizeLow = findData.nFileSizeLow;
  return s;
}

void DesignFileItem::classify() {
  const char* name = findData.cFileName;
  // The last argument is true only for a file that is marked present and not empty.
  fileType = FileTypeOfName(name, strlen(name), fullPath, exists() && getSize() > 0);
  category = fileType.getCategory();
  // Recorded last, so that classifyWhenChanged sees the kind as belonging to this state of the
  // entry.
  classifiedStamp = stampOfEntry();
}

void DesignFileItem::classifyWhenChanged() {
  if (fullPath.empty()) return;
  // A kind that came out as invalid is not kept: the next question classifies again, even when the
  // stamp is unchanged.
  if (fileType == DME_fileTypeEnum::invalid || !(classifiedStamp == stampOfEntry())) classify();
}

void DesignFileItem::setFindData(const WIN32_FIND_DATA& entry) {
  // The kind is not touched here. If the new entry differs in time or size from classifiedStamp,
  // the next getFileType or getCategory works it out again.
  findData = entry;
  findData.cFileName[sizeof findData.cFileName - 1] = '\0';
  findData.cAlternateFileName[sizeof findData.cAlternateFileName - 1] = '\0';
}

int DesignFileItem::refreshFindData() {
  // A wildcard would make FindFirstFile answer with some other matching file, and an embedded null
  // character would cut the path short at c_str(). Both are refused before the disk is asked.
  if (fullPath.empty() || fullPath.find('\0') != std::string::npos ||
      fullPath.find_first_of("*?") != std::string::npos)
    return 0;
  WIN32_FIND_DATA entry;
  HANDLE h = FindFirstFile(fullPath.c_str(), &entry);
  if (h == INVALID_HANDLE_VALUE) return 0;
  // Only the first match is wanted. The search handle must still be closed with FindClose, or each
  // refresh would leak one.
  FindClose(h);
  findData = entry;
  return 1;
}

const DME_fileCategoryEnum& DesignFileItem::getCategory() {
  classifyWhenChanged();
  return category;
}

const DME_fileTypeEnum& DesignFileItem::getFileType() {
  classifyWhenChanged();
  return fileType;
}

int DesignFileItem::compareItems(const DesignFileItem& other) const {
  if (&other == this) return 0;
  if (locality == other.locality) return fullPath.compareExactNames(other.fullPath);
  return locality < other.locality ? -1 : 1;
}

// --- plain answers ----------------------------------------------------------

const char* DesignFileItem::getPath() const { return fullPath.c_str(); }
const char* DesignFileItem::getName() const { return fileName.c_str(); }

long long DesignFileItem::getSize() const {
  // The high half is widened before the shift, because a 32-bit value cannot be shifted by 32.
  // High 1 and low 5 give 4294967301.
  return static_cast<long long>((static_cast<unsigned long long>(findData.nFileSizeHigh) << 32) |
                                findData.nFileSizeLow);
}

const FILETIME* DesignFileItem::getLastWriteTime() const { return &findData.ftLastWriteTime; }
const char* DesignFileItem::getDescription() const { return ""; }
void DesignFileItem::setDescription(const char*) {}

void DesignFileItem::select() { selected = 1; }
void DesignFileItem::deselect() { selected = 0; }
int DesignFileItem::isSelected() const { return selected; }
int DesignFileItem::exists() const { return present; }

int DesignFileItem::isLocal() const {
  return locality == DME_Locality::Local || locality == DME_Locality::Local_subdir;
}
int DesignFileItem::isInSubdirectory() const { return locality == DME_Locality::Local_subdir; }
int DesignFileItem::isExternal() const { return locality == DME_Locality::External; }
int DesignFileItem::isInSystemDirectory() const { return locality == DME_Locality::System; }
// Locality is tested first, so a file outside the library directories is not classified just to
// answer this.
int DesignFileItem::isSystemLibrary() { return isInSystemDirectory() && getFileType().isLibraryFile(); }
int DesignFileItem::isSubCategory() const { return 0; }
int DesignFileItem::isReferenceList() const { return 0; }
const DME_Locality& DesignFileItem::getLocality() const { return locality; }

int DesignFileItem::isTopLevel() {
  // A circuit file beside its schematic is listed under the schematic.
  if (getFileType() != DME_fileTypeEnum::CIR) return 1;
  // Without a way to look items up, the circuit file cannot be tied to a schematic and stays at
  // the top level.
  if (!workspace || !workspace->findItem) return 1;
  char ext[16] = {};
  // LoadString answers the number of characters copied, 0 when the string is missing; the file
  // then counts as top level.
  if (LoadString(OrvathModuleHandle(), kSchematicExtensionID, ext, sizeof ext) <= 0) return 1;
  pathstring schematic = fullPath;
  schematic.changeExt(ext);
  return workspace->findItem(schematic.c_str()) ? 0 : 1;
}

// --- dependencies -------------------------------------------------------------

void DesignFileItem::insertOrdered(List<fileItem*>& list, fileItem* file) {
  // The walk stops at the first item that sorts after the new one: B going into A, C stops at C
  // and lands before it. An equal item ends the call with the list unchanged. If nothing sorts
  // after it, n is null at the insertion.
  auto* n = list.first();
  for (; n; n = list.next(n)) {
    const int c = CompareFileItems(file, n->item);
    if (c == 0) return;
    if (c < 0) break;
  }
  list.insertBefore(n, file);
}

void DesignFileItem::addDependency(fileItem* file) {
  if (!file) return;
  // System files leave here, so a library in a system directory is not attached by this method.
  if (file->isInSystemDirectory()) {
    insertOrdered(systemDependencies, file);
    return;
  }
  insertOrdered(dependencies, file);
  // A library among them is one of this item's libraries too.
  if (file->getFileType().isLibraryFile() && !findAttachedLibrary(file->getPath())) {
    pathstring path(file->getPath());
    path.tidyUp(0);
    attachLibrary(path);
  }
}

void DesignFileItem::addSystemDependency(fileItem* file) {
  if (!file) return;
  // Goes to the system list whatever the file's own locality is, unlike addDependency.
  insertOrdered(systemDependencies, file);
}

// The items themselves are not deleted. With listsValid false, the next rescanWhenStale scans
// again even if the file has not changed.
void DesignFileItem::clearDependencies() {
  dependencies.makeEmpty();
  systemDependencies.makeEmpty();
  scanStamp = EntryStamp();
  listsValid = false;
}

void DesignFileItem::rescanWhenStale(callBack* cb) {
  // The entry must be read from disk first, or the stamp compared below would be an old one and a
  // changed file would go unnoticed. If the file is gone the old entry stays, and lists that were
  // valid for it are kept.
  refreshFindData();
  if (listsValid && scanStamp == stampOfEntry()) return;
  // Stands in for a null callback, so the scan has a listener in either case. Both it and the
  // scanner live only for this call.
  dummyCallback quiet;
  IFOscanDependencies scanner(cb ? cb : &quiet, this);
  scanDependencies(&scanner);
}

const List<fileItem*>& DesignFileItem::dependencyList(callBack* cb) {
  // The caller gets a reference to the item's own list, not a copy, so a later rescan or
  // clearDependencies changes what it sees.
  rescanWhenStale(cb);
  return dependencies;
}

const List<fileItem*>& DesignFileItem::systemDependencyList(callBack* cb) {
  rescanWhenStale(cb);
  return systemDependencies;
}

int DesignFileItem::hasDependencies(int suppress, callBack* cb) {
  if (suppress || !exists()) return 0;
  const DME_fileTypeEnum& type = getFileType();
  if (!type.canHaveDependencies()) return 0;
  // These kinds answer 1 without reading the file, so a 1 does not promise that getDependencies
  // will return anything. Other kinds are scanned when stale and answer by their lists.
  if (type == DME_fileTypeEnum::SCH || type == DME_fileTypeEnum::SCV || type.canHaveSubcategories()) return 1;
  rescanWhenStale(cb);
  return !dependencies.isEmpty() || !systemDependencies.isEmpty();
}

List<fileItem*>* DesignFileItem::getDependencies(callBack* cb, int suppress) {
  // The caller receives a new list, even when it is empty, and has to delete it. The items in it
  // still belong to the workspace or to this item.
  auto* list = new List<fileItem*>;
  if (suppress || !exists()) return list;
  if (!getFileType().canHaveSubcategories()) {
    rescanWhenStale(cb);
    for (fileItem* f : dependencies) list->append(f);
    for (fileItem* f : systemDependencies) list->append(f);
  } else {
    // Subcategories are made on demand, so this has to run before the loop. Those without
    // dependencies of their own are left out of the answer.
    createSubCategories();
    for (fileItem* sub : subCategories)
      if (sub->hasDependencies(0, cb)) list->append(sub);
  }
  return list;
}

void DesignFileItem::collectDependencies(List<fileItem*>& out, const DME_localizeEnum& mode, callBack* cb) {
  rescanWhenStale(cb);
  const int how = mode.value();
  // A mode outside the known range adds nothing, just like IncludeNone. IncludeLocal takes only
  // local dependencies, the modes beyond it take the whole dependency list, and LocalizeAll adds
  // the system files as well.
  if (how <= DME_localizeEnum::IncludeNone || how > DME_localizeEnum::LocalizeAll) return;
  for (fileItem* f : dependencies)
    if (how != DME_localizeEnum::IncludeLocal || f->isLocal())
      if (!out.contains(f)) insertOrdered(out, f);
  if (how == DME_localizeEnum::LocalizeAll)
    for (fileItem* f : systemDependencies)
      if (!out.contains(f)) insertOrdered(out, f);
}

void DesignFileItem::createSubCategories() {
  const int type = getFileType().value();
  for (const SubCategoryRow* row = SubCategoryTable(); row->category != DME_fileCategoryEnum::invalid; ++row) {
    if (row->fileType != type) continue;
    bool present = false;
    // Asking by category makes repeated calls harmless: existing items are kept, so pointers
    // handed out earlier stay valid, and only missing ones are added.
    for (fileItem* sub : subCategories) present = present || sub->getCategory().value() == row->category;
    if (present) continue;
    if (fileItem* sub = createSubCategory(row->category, this)) subCategories.append(sub);
  }
}

DME_fileTypeEnum DesignFileItem::fileTypeOfSubCategory(int category) {
  // For a category not in the table the loop stops on the closing row, and that row's file type is
  // the answer.
  const SubCategoryRow* row = SubCategoryTable();
  for (; row->category != DME_fileCategoryEnum::invalid; ++row)
    if (row->category == category) break;
  return DME_fileTypeEnum(row->fileType);
}

List<fileItem*>* DesignFileItem::getAllDependencies(callBack* cb, int suppress) {
  auto* list = new List<fileItem*>;
  // With suppress set nothing is scanned and the list stays empty. In both cases the caller must
  // delete it.
  if (!suppress) collectAllDependencies(*list, cb);
  return list;
}

// Depth first; the output list itself tells what was met, so a cycle ends.
// The items reached are rescanned with cb (quietly when null).
void DesignFileItem::collect(fileItem* from, List<fileItem*>& out, bool localOnly, callBack* cb) {
  DesignFileItem* item = AsDesignItem(from);
  if (!item) return;
  dummyCallback quiet;
  // Must come before the loops, since the lists read below are only as fresh as the last scan.
  item->rescanWhenStale(cb ? cb : &quiet);
  for (fileItem* f : item->dependencies) {
    if (localOnly && !f->isLocal()) continue;
    if (out.contains(f)) continue;
    // Appended before going deeper, which is what ends a cycle. With A and B naming each other, a
    // walk from A adds B, then A, then finds B already there. So the starting item can turn up in
    // its own result.
    out.append(f);
    collect(f, out, localOnly, cb);
  }
  // A local walk neither lists nor passes through system dependencies, so a local file reachable
  // only through one is not found.
  if (localOnly) return;
  for (fileItem* f : item->systemDependencies) {
    if (out.contains(f)) continue;
    out.append(f);
    collect(f, out, localOnly, cb);
  }
}

// The item itself is rescanned with the caller's callback; what it leads
// to, quietly.
void DesignFileItem::collectAllDependencies(List<fileItem*>& out, callBack* cb) {
  // Done first with the caller's callback. The walk then finds this item's lists up to date and
  // need not scan it a second time in silence.
  rescanWhenStale(cb);
  collect(this, out, false, nullptr);
}

// The caller hears of the scans of everything reached.
void DesignFileItem::collectLocalDependencies(List<fileItem*>& out, callBack* cb) {
  rescanWhenStale(cb);
  // Unlike collectAllDependencies, cb is handed on to the walk, so it also hears the scans of the
  // items further down.
  collect(this, out, true, cb);
}

// --- subcategories ------------------------------------------------------------

int DesignFileItem::isSystemFileSubCategory(const DME_fileCategoryEnum& c) {
  const int flags = SubCategoryFlags(c.value(), getFileType().value());
  // A negative value must be ruled out before the bit test: -1 has all its bits set and would pass
  // as any flag.
  return flags >= 0 && (flags & kSystemFilesSubCategory) != 0;
}

int DesignFileItem::isOutputSubCategory(const DME_fileCategoryEnum& c) {
  const int flags = SubCategoryFlags(c.value(), getFileType().value());
  return flags >= 0 && (flags & kOutputSubCategory) != 0;
}

List<fileItem*>* DesignFileItem::subCategoriesWhere(int flag) {
  auto* list = new List<fileItem*>;
  if (!getFileType().canHaveSubcategories()) return list;
  createSubCategories();
  for (fileItem* sub : subCategories) {
    // fileType can be read directly because getFileType above has just brought it up to date.
    const int flags = SubCategoryFlags(sub->getCategory().value(), fileType.value());
    if (flags >= 0 && (flags & flag)) list->append(sub);
  }
  return list;
}

List<fileItem*>* DesignFileItem::getSystemFileSubCategories() { return subCategoriesWhere(kSystemFilesSubCategory); }
List<fileItem*>* DesignFileItem::getOutputSubCategories() { return subCategoriesWhere(kOutputSubCategory); }

// --- selection and visit marks ------------------------------------------------

void DesignFileItem::clearWorkspaceMarks() {
  // The workspace's own clearing is preferred. Without it the marks are cleared by walking from
  // this item, which reaches only what is linked to it through marked items.
  if (workspace && workspace->clearMarks)
    workspace->clearMarks();
  else
    clearMarks(~0u);
}

void DesignFileItem::selectWithLocalDependencies(int withSubCategories) {
  // Marks left from another walk would make selectWith return at once, so they are cleared before
  // the walk, and again after it for the next user. With subcategories the flags are 1 | 4 = 5.
  clearWorkspaceMarks();
  selectWith(1 | (withSubCategories ? 4 : 0));
  clearWorkspaceMarks();
}

void DesignFileItem::selectWithAllDependencies(int withSubCategories) {
  clearWorkspaceMarks();
  // Same clearing around the walk as for the local case; here the flags are 2, or 6 with
  // subcategories.
  selectWith(2 | (withSubCategories ? 4 : 0));
  clearWorkspaceMarks();
}

void DesignFileItem::selectWith(int flags) {
  if (marks) return;
  // Set before anything is followed, so a cycle that leads back here stops at the test above.
  marks |= 1;
  selected = 1;
  if (flags & 3) {
    List<fileItem*> reached;
    // Bit 2 wins over bit 1: flags 1 or 5 collect only local items, 2 or 6 collect everything. The
    // result is already transitive; the calls below repeat the work for each item so that flag 4
    // applies there too, and the marks stop repeats.
    collect(this, reached, (flags & 2) == 0, nullptr);
    for (fileItem* f : reached) {
      if (DesignFileItem* item = AsDesignItem(f))
        item->selectWith(flags);
      else
        f->select();
    }
  }
  if ((flags & 4) && getFileType().canHaveSubcategories()) {
    createSubCategories();
    for (fileItem* sub : subCategories) {
      // Subcategories of other kinds are passed over, so their contents are not selected by way of
      // flag 4.
      if (!isSystemFileSubCategory(sub->getCategory())) continue;
      if (DesignFileItem* item = AsDesignItem(sub))
        item->selectWith(flags);
      else
        sub->select();
    }
  }
}

void DesignFileItem::setMarks(unsigned bits) {
  if (!bits) return;
  // Set before the neighbours are visited, so a cycle ends. An item that already has any of the
  // bits is not entered: with bits 3, one marked 1 keeps just 1, and what lies behind it is not
  // reached from there.
  marks |= bits;
  for (const List<fileItem*>* list : {&dependencies, &systemDependencies})
    for (fileItem* f : *list)
      if (DesignFileItem* item = AsDesignItem(f); item && !(item->marks & bits)) item->setMarks(bits);
  for (LibraryFileItem* library : libraries)
    if (!(library->getMarks() & bits)) library->setMarks(bits);
}

void DesignFileItem::clearMarks(unsigned bits) {
  if (!bits) return;
  // The reverse of setMarks: the bits go first, then only neighbours that still have one of them
  // are entered. An unmarked item therefore stops the walk, and marks behind it stay unless
  // another path leads there.
  marks &= ~bits;
  for (const List<fileItem*>* list : {&dependencies, &systemDependencies})
    for (fileItem* f : *list)
      if (DesignFileItem* item = AsDesignItem(f); item && (item->marks & bits)) item->clearMarks(bits);
  // Attached libraries are a list of their own and are not reached through the dependency lists
  // alone, so they need this separate pass.
  for (LibraryFileItem* library : libraries)
    if (library->getMarks() & bits) library->clearMarks(bits);
}
