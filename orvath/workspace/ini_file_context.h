// IniFileContext: the engine's reader of the suite settings. From the ini
// file that SetIniFileContext names it reads the library configuration: the
// library directories (LIBPATH of section [KESTRAVA]), the part libraries
// (the built-in entry "MARKER [.SLB]", then section "Part Libs", keys LIB1,
// LIB2, ...) and the special libraries (section "Special Libs", the same
// keys). Values of any length are read whole.
#pragma once

#include <string>
#include <vector>

#include "orvath/paths/pathstring.h"

class IniFileContext {
 public:
  using Notify = int (*)(void);

  // A library the settings name: its full path and its kind (1 symbol
  // library, 3 package library).
  struct Library {
    pathstring path;
    int libraryKind;
  };

  // Keeps the name and the callback, reads the settings at once and then
  // calls the callback (when not null).
  IniFileContext(const char* iniFileName, Notify notify);

  // A new name, and a new callback unless null; then reads again and calls
  // back, except when a configuration was loaded under an empty name.
  void reset(const char* iniFileName, Notify notify);
  // Reads the settings. Without LIBPATH nothing is read; the lists only
  // grow, so libraries of an earlier read stay in front.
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
  const std::vector<Library>& getPartLibs() const { return partLibs; }
  const std::vector<Library>& getSpecialLibs() const { return specialLibs; }

  // The part library whose full path equals the text without regard to
  // case (the text as given), or null.
  const Library* findPartLib(const char* fullPath) const;
  // Finds the name on the library path: a name with a directory of its own
  // is tried as it stands, any other in each LIBPATH directory in turn.
  // Answers 1 with the path found; 0 with fullPath empty.
  int findOnLibraryPath(const char* name, std::string& fullPath) const;

  // "base [.slb,.plb]": the part libraries base.slb and base.plb, as far as
  // the extension list names them and they lie on the library path.
  void addPartLibEntry(const char* entry);
  void addPartLib(const char* name);
  void addSpecialLib(const char* path);
  // Forgets every part and special library.
  void deleteLibraryItems();

 private:
  int loaded = 0;
  Notify notify = nullptr;
  std::string libPath;
  std::string iniFileName;
  std::vector<Library> partLibs;
  std::vector<Library> specialLibs;
};
