// DesignFileItem: the file item of one file on disk, made by its workspace
// from the file's directory entry. It knows its paths and where it lies
// relative to the workspace, tells its kind from its name's extension and,
// for some kinds, from its first bytes (again whenever the entry shows
// another time or size), keeps a selection mark, and holds the direct
// dependencies that a scan of its content found (the items they point to
// belong to the workspace) and its subcategory items (which it owns).
#pragma once

#include <cstdio>
#include <string>

#include "orvath/items/file_item.h"
#include "orvath/paths/pathstring.h"
#include "platform/kernel/find.h"

struct FileItemContext;
struct ScanPass;
class ScanOutput;
class callBack;
class InternalFunctionObject;
class LibraryFileItem;
struct LibraryIndexEntry;
struct LibraryReference;

class DesignFileItem : public fileItem {
 public:
  // entry: the file's directory entry; directory: where the file lies (null
  // or empty leaves the item without paths, kind or locality); ws: the
  // workspace's context, or null.
  DesignFileItem(const WIN32_FIND_DATA& entry, const char* directory, const FileItemContext* ws);
  ~DesignFileItem() override;
  DesignFileItem(const DesignFileItem&) = delete;
  DesignFileItem& operator=(const DesignFileItem&) = delete;

  const char* getPath() const override;
  const char* getName() const override;
  const DME_fileCategoryEnum& getCategory() override;
  const DME_fileTypeEnum& getFileType() override;
  int hasDependencies(int suppress, callBack* cb) override;
  List<fileItem*>* getAllDependencies(callBack* cb, int suppress) override;
  List<fileItem*>* getDependencies(callBack* cb, int suppress) override;
  long long getSize() const override;
  const FILETIME* getLastWriteTime() const override;
  const char* getDescription() const override;
  void setDescription(const char* text) override;
  void select() override;
  void selectWithLocalDependencies(int withSubCategories) override;
  void selectWithAllDependencies(int withSubCategories) override;
  void deselect() override;
  int isSelected() const override;
  int exists() const override;
  int isLocal() const override;
  int isInSubdirectory() const override;
  int isExternal() const override;
  int isInSystemDirectory() const override;
  int isSystemLibrary() override;
  int isSubCategory() const override;
  int isTopLevel() override;
  int isReferenceList() const override;
  const DME_Locality& getLocality() const override;
  List<fileItem*>* getSystemFileSubCategories() override;
  int isSystemFileSubCategory(const DME_fileCategoryEnum& category) override;
  List<fileItem*>* getOutputSubCategories() override;
  int isOutputSubCategory(const DME_fileCategoryEnum& category) override;
  // Selects the item and, by flags, what it depends on: 1 the dependencies
  // in the workspace, 2 all of them (transitively); 4 also the members of
  // its System Files subcategories. An item already visited in this walk
  // (marks non-zero) stops the walk.
  virtual void selectWith(int flags);  // 31

  const pathstring& fullPathString() const { return fullPath; }
  const FileItemContext* itemContext() const { return workspace; }
  const pathstring& directoryString() const { return directory; }
  const pathstring& nameString() const { return fileName; }
  void setExists(int isPresent) { present = isPresent; }
  const WIN32_FIND_DATA& getFindData() const { return findData; }
  // Takes a newer directory entry of the file (the workspace's listing).
  void setFindData(const WIN32_FIND_DATA& entry);
  // Derives the kind and category of the file from its name and content.
  void classify();
  // Reads the file's directory entry again (the workspace's refresh); the
  // kind is derived again on the next question when its time or size
  // changed. 0 when the file is no longer there (the entry stays).
  int refreshFindData();
  // The order of the workspace's item lists: Local, Local_subdir, External,
  // System, and by path (letter case ignored) within each; 0 for itself.
  int compareItems(const DesignFileItem& other) const;

  // The dependencies a scan reports: a file in a system library directory
  // goes to the system dependencies, any other to the dependencies; a
  // reference found through a library lookup always to the system ones.
  // Each list keeps the item order and holds an item once; null is ignored.
  void addDependency(fileItem* file);
  void addSystemDependency(fileItem* file);
  // Empties both lists and forgets the last scan.
  void clearDependencies();
  // Every item reachable through both dependency lists, each once, depth
  // first; the local ones: reachable through the dependencies in the
  // workspace alone. Appended to out when not there yet.
  void collectAllDependencies(List<fileItem*>& out, callBack* cb);
  void collectLocalDependencies(List<fileItem*>& out, callBack* cb);

  // Visit marks of the walks over the dependency graph (both lists and the
  // attached libraries). setMarks sets the bits here and in every item
  // reachable that has none of them yet;
  // clearMarks clears them here and in every item reachable that still
  // has any of them.
  unsigned getMarks() const { return marks; }
  void setMarks(unsigned bits);
  void clearMarks(unsigned bits);

  // --- scanning the file's references -----------------------------------------
  // Reads the file and rebuilds both dependency lists from what it names.
  void scanDependencies(InternalFunctionObject* fo);
  // Writes the file from source to destination (the same path: in place)
  // with every reference replaced by the text fo leaves for it. 0 when the
  // kind holds no references (nothing done), 1 when written; -1 when the
  // file could not be read or the result not written (reported to fo;
  // nothing is left at the destination and a file rewritten in place stays
  // as it was).
  int fixUpReferences(const pathstring& source, const pathstring& destination, InternalFunctionObject* fo);
  // Reads lines until one reference was told to fo (1) or the file ended
  // (0). state: 0 at the start of a file; out: null for a plain scan.
  int scanNextDependency(FILE* in, ScanOutput* out, std::string& name, InternalFunctionObject* fo, int* state);
  // The direct dependencies, after a rescan when the file changed.
  const List<fileItem*>& dependencyList(callBack* cb);
  const List<fileItem*>& systemDependencyList(callBack* cb);
  // The direct dependencies a copy takes along, by its localize option.
  void collectDependencies(List<fileItem*>& out, const DME_localizeEnum& mode, callBack* cb);
  // Makes the subcategory items of the kind that are not there yet.
  void createSubCategories();
  static DME_fileTypeEnum fileTypeOfSubCategory(int category);

  // --- libraries and their definitions ----------------------------------------
  LibraryFileItem* attachLibrary(const pathstring& path);
  LibraryFileItem* findAttachedLibrary(const char* path) const;
  LibraryReference* findSymbolInAttachedLibraries(const char* name, InternalFunctionObject* fo);
  // Nonzero when one of this item's symbol libraries holds a part of the
  // name; record, when given, receives its index record.
  int findLibraryPart(const char* name, LibraryIndexEntry** record);
  LibraryIndexEntry* findSymbol(const char* name, InternalFunctionObject* fo);
  void addSymbolViews(LibraryReference* reference, InternalFunctionObject* fo);
  LibraryIndexEntry* findPackage(const char* name, std::string& libraryPath, const char* unused,
                                 InternalFunctionObject* fo);
  void followPartSymbol(LibraryIndexEntry* record, InternalFunctionObject* fo);
  static LibraryReference* findCachedReference(const List<LibraryReference*>& list, const LibraryReference* r);
  void clearSymbolReferences();
  void clearModelReferences();
  void clearPackageReferences();
  const List<LibraryFileItem*>& getLibraries() const { return libraries; }
  const List<LibraryReference*>& getSymbolReferences() const { return symbolReferences; }
  const List<LibraryReference*>& getModelReferences() const { return modelReferences; }
  const List<LibraryReference*>& getPackageReferences() const { return packageReferences; }
  // A model listing's reference to one definition of a model library, or
  // null.
  LibraryReference* makeModelReference(const pathstring& library, int offset, int size);

 private:
  // The handlers of the line scanner: top-level lines by file kind, the
  // sections of schematics and symbol libraries, the locators.
  int scanSchematicLine(ScanPass& p);
  int scanSymbolLibraryLine(ScanPass& p);
  int scanSymbolLine(ScanPass& p);
  int scanSymbolViewLine(ScanPass& p);
  int scanCircuitLine(ScanPass& p);
  int scanLogicSourceLine(ScanPass& p);
  int scanNetlistLine(ScanPass& p);
  int scanBoardLine(ScanPass& p);
  int scanDoFileLine(ScanPass& p);
  int scanNamedLine(ScanPass& p, const char* keyword);
  void readModelUsageListing(InternalFunctionObject* fo);
  int scanViewsLine(ScanPass& p);
  int scanLibrariesLine(ScanPass& p);
  int scanAnalysisLine(ScanPass& p);
  int scanPartSymbol(ScanPass& p, bool port);
  int scanPageIndexLine(ScanPass& p);
  int scanSymbolIndexLine(ScanPass& p);
  void pageBlockStep(long position, int number);
  void symbolBlockStep(long position);
  void pageLocatorFixUp(ScanPass& p);
  void symbolLocatorFixUp(ScanPass& p);
  // Tidies the text into a path, tells fo and answers the path it left.
  static pathstring reportPath(InternalFunctionObject* fo, const std::string& text, int fromLibrary, int fromListing);
  // The file search of references: the item's directory, then each
  // library directory; the name (with the default extension) when none has it.
  std::string searchFile(const std::string& name, const char* defaultExt) const;
  // The library directories of the settings, as a search path.
  std::string librarySearchPath() const;
  void rescanWhenStale(callBack* cb);
  void addReference(List<LibraryReference*>& list, LibraryReference* r);
  int readDefinition(LibraryIndexEntry* record, std::string& text, InternalFunctionObject* fo, bool binary);

 public:
  // The locality worked out again from the path and the workspace's
  // context (after the settings' library directories changed).
  void placeInWorkspace();

 private:
  struct EntryStamp {
    FILETIME lastWrite{};
    DWORD sizeHigh = 0, sizeLow = 0;
    bool operator==(const EntryStamp& o) const;
  };
  EntryStamp stampOfEntry() const;
  // Classifies again when the entry's time or size changed since the last
  // classification, or when the item was never classified.
  void classifyWhenChanged();
  void clearWorkspaceMarks();
  // Inserts in item order, unless an equal item is there.
  static void insertOrdered(List<fileItem*>& list, fileItem* file);
  static void collect(fileItem* from, List<fileItem*>& out, bool localOnly, callBack* cb);
  List<fileItem*>* subCategoriesWhere(int flag);

  const FileItemContext* workspace;
  int present = 1;
  int selected = 0;
  WIN32_FIND_DATA findData;
  pathstring fullPath;
  pathstring directory;
  pathstring fileName;
  DME_fileCategoryEnum category;
  DME_fileTypeEnum fileType;
  EntryStamp classifiedStamp;
  List<fileItem*> dependencies;
  List<fileItem*> systemDependencies;
  EntryStamp scanStamp;
  // The lists describe the file as scanStamp records it: set by a scan,
  // cleared with the lists.
  bool listsValid = false;
  List<fileItem*> subCategories;  // owned
  DME_Locality locality;
  unsigned marks = 0;
  List<LibraryFileItem*> libraries;
  List<LibraryReference*> symbolReferences;   // owned
  List<LibraryReference*> modelReferences;    // owned
  List<LibraryReference*> packageReferences;  // owned
};
