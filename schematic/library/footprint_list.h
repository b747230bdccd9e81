// The board editor's footprint libraries (".flb": the index layout of the
// symbol and package libraries), listed in the suite ini file, and the one
// sorted list of their footprint names that the footprint pickers offer.
#pragma once

#include <cstdint>

#include "common/ptrlist.h"
#include "platform/framework/cstring.h"
#include "schematic/library/lib_index.h"
#include "schematic/library/name_pair.h"

class CManagedFile;
class CNameSet;
class CPathName;

// The ini section that lists the footprint libraries, keys LIB1 to LIB10.
inline constexpr char kFootprintSection[] = "TRAZELON FOOTPRINTS";
inline constexpr int kFootprintLibraryKeys = 10;

// A footprint library file: its header, its entry index and the name set of
// its entries (absent for a library without entries).
class CFootprintLibrary {
 public:
  CFootprintLibrary();
  ~CFootprintLibrary();
  CFootprintLibrary(const CFootprintLibrary&) = delete;
  CFootprintLibrary& operator=(const CFootprintLibrary&) = delete;

  // Opens the file and reads header and index: 0, or 1050 after the cause
  // was reported (code, the path and the line).
  int Read(const CPathName& path);

  const char* GetPath() const { return m_path; }
  CNameSet* GetNames() const { return m_names; }
  CFootprintIndex* GetIndex() { return &m_index; }
  const CLibHeader& GetHeader() const { return m_header; }

  int32_t state = 4;  // 4 new (or the file could not be opened), 1 read

 private:
  CString m_path;
  CManagedFile* m_file = nullptr;  // owned
  CNameSet* m_names = nullptr;     // owned
  CFootprintIndex m_index;
  CLibHeader m_header;
};

class CFootprintLibraryList {
 public:
  CFootprintLibraryList();
  // Empties the list; when it owns its libraries (once loaded), deletes
  // them; frees the name records.
  virtual ~CFootprintLibraryList();
  CFootprintLibraryList(const CFootprintLibraryList&) = delete;
  CFootprintLibraryList& operator=(const CFootprintLibraryList&) = delete;

  // A footprint library read from path: 0, or the reader's code with no
  // library.
  virtual int OpenLibrary(const char* path, CFootprintLibrary** out);
  // The library of this list whose path equals path (ignoring case).
  virtual CFootprintLibrary* FindOpen(const char* path);
  // Appends every library of this list to other: 0.
  virtual int AppendTo(CFootprintLibraryList* other);
  // Removes every occurrence of library; answers how many.
  virtual int Remove(CFootprintLibrary* library);
  // Deletes every library of the list and empties it.
  virtual void DeleteLibraries();
  // Opens the libraries of the ini keys LIB1, LIB2, ... up to the first
  // empty one: 0, or 1 when any could not be opened (each reported).
  virtual int LoadFromIni();

  // Finds name in the current directory, then along LIBPATH, opens it (or
  // takes the library of the list with that path) and adds it at the head
  // or the tail. 0, 1027 (no such file, or an empty one), 1026 (the file
  // could not be opened) or the reader's code; failures are reported.
  int Add(const char* name, int atHead);

  // Loads the list from the ini file when it is not loaded yet.
  void EnsureLoaded();
  // The first entry of that name or alias (ignoring case) in list order;
  // libraries whose name set rules the name out are not searched.
  CFootprintEntry* FindFootprint(const char* name);
  // The footprint names of every library (entry names and aliases, block
  // entries left out), each with a copy of its library's path; with sorted,
  // ordered by name ignoring case, one record per name. Built once; later
  // calls answer the same array. Answers the count.
  int GetFootprintNames(CNamePair** out, int sorted);

  CPtrDList libraries;  // CFootprintLibrary*, in search order
  CNamePair* items = nullptr;
  int itemCount = 0;
  int loaded = 0;
  int ownsLibraries = 0;
};
