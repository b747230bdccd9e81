// IniFileContext: the engine's reader of the suite settings. It reads the
// library configuration: the library directories (LIBPATH of section
// [KESTRAVA], from the ini file that SetIniFileContext names), the part
// libraries (the built-in entry "MARKER [.SLB]", then section "Part Libs",
// keys LIB1, LIB2, ...) and the special libraries (section "Special Libs",
// the same keys), both from the suite ini file; the package ini file beside
// the program is asked first for every value. Values of any length are
// read whole. Each library is a library item that it owns, in a workspace
// of its directory that it owns as well.
#pragma once

#include <string>
#include <vector>

#include "orvath/paths/pathstring.h"

class DesignWorkspace;
class InternalFunctionObject;
class LibraryFileItem;
struct LibraryReference;
class workspace;

class IniFileContext {
 public:
  using Notify = int (*)(void);

  // Keeps the name and the callback, reads the settings at once and then
  // calls the callback (when not null).
  IniFileContext(const char* iniFileName, Notify notify);
  ~IniFileContext();
  IniFileContext(const IniFileContext&) = delete;
  IniFileContext& operator=(const IniFileContext&) = delete;

  // A new name, and a new callback unless null; then reads again and calls
  // back, except when a configuration was loaded under an empty name. A
  // new read first lets the open workspaces drop what they cached of the
  // libraries, then forgets the libraries, so they are the new settings'.
  void reset(const char* iniFileName, Notify notify);
  // Reads the settings. Without LIBPATH nothing is read.
  void load();

  int isLoaded() const { return loaded; }
  const std::string& getIniFileName() const { return iniFileName; }
  // The LIBPATH directories, each tidied and in double quotes, joined by ';'.
  const std::string& getLibPath() const { return libPath; }
  // The LIBPATH directories one by one, as getLibPath lists them (empty
  // entries left out).
  std::vector<pathstring> getLibraryDirectories() const;
  // The one rule for "is this a system library directory": 1 when the text,
  // compared as given, equals without regard to case one of the directories
  // tidied and ending in one separator; 0 otherwise.
  static int isLibraryDirectory(const std::vector<pathstring>& directories, const char* directory);
  const std::vector<LibraryFileItem*>& getPartLibs() const { return partLibs; }
  const std::vector<LibraryFileItem*>& getSpecialLibs() const { return specialLibs; }
  const std::vector<DesignWorkspace*>& getLibraryWorkspaces() const { return libraryWorkspaces; }

  // The library workspace of a directory (tidied, one separator added),
  // made on first use.
  workspace* getLibraryWorkspace(const char* directory);
  // The part library whose full path equals the text without regard to
  // case (the text as given), or null.
  LibraryFileItem* findPartLib(const char* fullPath) const;
  // Finds the name on the library path: a name with a directory of its own
  // is tried as it stands (once per LIBPATH directory), any other in each
  // LIBPATH directory in turn. Answers 1 with the path found and, when
  // asked, the workspace of its directory; 0 with fullPath empty.
  int findOnLibraryPath(const char* name, std::string& fullPath, workspace** libraryWorkspace = nullptr);
  // The first part library of the symbol (package) kind whose index holds
  // the name, as a new reference the caller owns, or null. fo hears of an
  // index being read.
  LibraryReference* findSymbolInPartLibs(const char* name, InternalFunctionObject* fo);
  LibraryReference* findPackageInPartLibs(const char* name, InternalFunctionObject* fo);

  // "base [.slb,.plb]": the part libraries base.slb and base.plb, as far as
  // the extension list names them and they lie on the library path.
  void addPartLibEntry(const char* entry);
  void addPartLib(const char* name);
  void addSpecialLib(const char* path);
  // Deletes every part and special library item.
  void deleteLibraryItems();
  // Deletes every library workspace (after the items).
  void deleteLibraryWorkspaces();

 private:
  LibraryReference* findInPartLibs(const char* name, int kind, InternalFunctionObject* fo);
  LibraryFileItem* makeLibraryItem(const pathstring& path, workspace* owner);

  int loaded = 0;
  Notify notify = nullptr;
  std::string libPath;
  std::string iniFileName;
  std::vector<LibraryFileItem*> partLibs;              // owned
  std::vector<LibraryFileItem*> specialLibs;           // owned
  std::vector<DesignWorkspace*> libraryWorkspaces;     // owned
};
