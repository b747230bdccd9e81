// Lists of library files in search order, and the application's registries
// that own every library file opened in the program, so that a library used
// by several designs is read once and shared. A design keeps one list of
// symbol libraries and one of package libraries; the lists only refer to
// their libraries. Every list of the program is known to the others: a
// library that is deleted leaves every list at once (its destructor calls
// ForgetLibrary), so no list, registry or design ever refers to a freed one.
#pragma once

#include "common/ptrlist.h"
#include "platform/framework/cstring.h"

class CLibEntry;
class CLibraryFile;
class CManagedFile;
class CPackageDef;
class CPackageLibrary;

class CLibraryList {
 public:
  // The list joins the program's lists.
  CLibraryList();
  // Empties the list and leaves the program's lists; the libraries stay.
  virtual ~CLibraryList();
  CLibraryList(const CLibraryList&) = delete;
  CLibraryList& operator=(const CLibraryList&) = delete;

  // Makes a library of the list's kind from the file at path and registers
  // it: 0, or the reader's code with no library.
  virtual int OpenLibrary(const char* path, CLibraryFile** out) = 0;
  // The already opened library of that path, or null.
  virtual CLibraryFile* FindOpen(const char* path) = 0;
  // Appends every library of this list to other: 0.
  virtual int AppendTo(CLibraryList* other);
  // Removes every occurrence of library: how many were removed.
  virtual int Remove(CLibraryFile* library);

  // Finds name in directory, then along the suite's LIBPATH, and takes the
  // opened library of that path or opens it. 0, 1027 (no such file, or an
  // empty one), 1026 (the file could not be opened) or the reader's code;
  // with report, a failure is reported with the name.
  int OpenByName(const char* name, CLibraryFile** out, int report, const char* directory);
  // OpenByName (directory: the current one when null), then adds the
  // library at the head or the tail, also when the list holds it already.
  int AddByName(const char* name, int atHead, int report, const char* directory);
  // OpenByName with reporting and no directory (so only along LIBPATH, or
  // the name itself when it is a full path), then adds as AddByName does.
  int Add(const char* name, int atHead);

  // The first library whose name (its full path; "" for a library without
  // file) equals name ignoring case; a null name is the empty text.
  CLibraryFile* FindByName(const char* name) const;
  // 1 when FindByName finds a library, else 0.
  int ContainsName(const char* name) const { return FindByName(name) != nullptr ? 1 : 0; }
  // FindByName, but a null path finds nothing.
  CLibraryFile* FindByPath(const char* path) const { return path != nullptr ? FindByName(path) : nullptr; }
  bool ContainsPath(const char* path) const { return FindByPath(path) != nullptr; }
  // Reads library's file again into a new library (through OpenLibrary),
  // which takes the old one's place in this list and in every other list
  // that held the old one; the old one is deleted. When the file cannot be
  // read again, the old one is deleted all the same (and so leaves every
  // list). The open code, or 1 when the list does not hold library (nothing
  // changes then).
  int ReloadInPlace(CLibraryFile* library);
  // Moves the first library of that path (ignoring case) to the front of
  // the search order: 1, or 0 when the list holds none.
  int MoveToFront(const char* path);
  // The first library whose file name and extension equal name.
  CLibraryFile* FindByFileName(const char* name) const;
  // Puts library in the place of every other library of the same path (not
  // deleted): the last one replaced, or null.
  virtual CLibraryFile* ReplaceLibrary(CLibraryFile* library);
  // Appends this list's libraries to other; with withRegistry (and this
  // list not being the registry) the registry's configured libraries too.
  int AppendLibraries(CLibraryList* other, int withRegistry);
  // One line "lib \"<path>\" <stamp>" per library: 0 or the first failure.
  int WriteLibRecords(CManagedFile* file) const;
  // Deletes every library of the list and empties it (lists that own them).
  virtual void DeleteAll();
  // Every list of the program drops each occurrence of library: called by
  // the library's destructor.
  static void ForgetLibrary(CLibraryFile* library);
  // Every list of the program puts library in the place of each other
  // library of its path (a library read again): the replaced ones stay.
  static void ReplaceInEveryList(CLibraryFile* library);
  // Suspends the file of every library of the list.
  void SuspendFiles();

  int GetCount() const { return libraries.GetCount(); }
  CLibraryFile* GetAt(int i) const;

  CPtrDList libraries;  // CLibraryFile*, in search order

 protected:
  // The registry of the list's kind (its configured libraries), or null.
  virtual CLibraryList* GetRegistry() { return nullptr; }

 private:
  // OpenByName as given, then the library at the head or the tail.
  int OpenAndPlace(const char* name, int atHead, int report, const char* directory);
  // The program's lists, linked by their constructors and destructors
  // (plain pointers: lists living in statics may end in any order).
  CLibraryList* m_previousList = nullptr;
  CLibraryList* m_nextList = nullptr;
};

// A registry: its own libraries are the configured ones; opened holds every
// library of its kind opened in the program, and owns them.
class CLibraryRegistry : public CLibraryList {
 public:
  CLibraryRegistry();
  // Deletes every opened library.
  ~CLibraryRegistry() override;

  int OpenLibrary(const char* path, CLibraryFile** out) override;
  CLibraryFile* FindOpen(const char* path) override;
  // From the configured list and then from the opened one (nothing is
  // deleted): how many left the configured list.
  int Remove(CLibraryFile* library) override;
  // Deletes every opened library; both lists end empty.
  void DeleteAll() override;
  void AddLoadedLibrary(CLibraryFile* library);
  // ReplaceLibrary on the configured list and the opened one: the opened
  // library it replaced (the one the caller may now delete), or null.
  CLibraryFile* ReplaceLibrary(CLibraryFile* library) override;
  // The library of that path (ignoring case) leaves the configured list
  // and, when it is in either list, the opened one, and is deleted (and so
  // leaves every other list). An unknown path changes nothing.
  void CloseLibraryByName(const char* path);
  // Suspends the file of every opened library, so that other programs may
  // open the files: 0.
  int SuspendAllFiles();

  // A list whose libraries the registry owns; it opens through the
  // registry.
  class COpenedList : public CLibraryList {
   public:
    explicit COpenedList(CLibraryRegistry* owner) : m_owner(owner) {}
    int OpenLibrary(const char* path, CLibraryFile** out) override { return m_owner->OpenLibrary(path, out); }
    CLibraryFile* FindOpen(const char* path) override { return FindByPath(path); }

   private:
    CLibraryRegistry* m_owner;
  };
  COpenedList opened{this};

 protected:
  CLibraryList* GetRegistry() override { return this; }
  // A new empty library of the registry's kind.
  virtual CLibraryFile* MakeLibrary() = 0;
};

class CPackageLibraryRegistry : public CLibraryRegistry {
 protected:
  CLibraryFile* MakeLibrary() override;
};

// The application's registry of package libraries, made on first use;
// Destroy... deletes it with every library it opened (program end, tests).
CPackageLibraryRegistry* GetPackageLibraryRegistry();
void DestroyPackageLibraryRegistry();

// Constructs a package library, reads it and adds it to the registry's
// opened libraries: 0, or the reader's code with no library.
int OpenPackageLibrary(const char* path, CLibraryFile** out);

// A design's list of package libraries.
class CPackageLibraryList : public CLibraryList {
 public:
  int OpenLibrary(const char* path, CLibraryFile** out) override { return OpenPackageLibrary(path, out); }
  CLibraryFile* FindOpen(const char* path) override;

  // The package of name: from the library of libraryPath (in this list,
  // else among the registry's configured ones) when given, else the first
  // library of the list holding it, else (searchRegistry) the first
  // configured one. A loading code goes to *error, or is shown as a
  // warning without error. Null when not found or not loadable.
  CPackageDef* FindPackage(const char* name, int* error, int searchRegistry, const char* libraryPath);

 protected:
  CLibraryList* GetRegistry() override;
};

// 1 when both lists hold as many libraries and their paths are equal pair
// by pair in order, ignoring case (a library without file has an empty
// path); else 0.
int LibraryListsEqual(const CLibraryList& list, const CLibraryList& other);

// The first directory of LIBPATH (";"-separated, double quotes grouping,
// empty entries skipped); empty when it names none.
CString FirstLibraryDir();
// Makes FirstLibraryDir the current directory: 1, or 0 when LIBPATH names
// none or the change fails. The library commands start their file dialogs
// there.
int ChangeToFirstLibraryDir();

// Splits a library entry text ("name[.slb,.plb]", the name optionally in
// double quotes) into the symbol and the package library paths; a text
// without a bracketed list is taken whole as the symbol library path and
// leaves packagePath as it was. Returns 0.
int SplitLibrarySpec(const char* spec, CString* symbolPath, CString* packagePath);
