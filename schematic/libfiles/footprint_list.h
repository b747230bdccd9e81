// The board editor's footprint libraries (".flb": the index layout of the
// symbol and package libraries), listed in the suite ini file, and the one
// sorted list of their footprint names that the footprint pickers offer.
#pragma once

#include <cstdint>
#include <functional>

#include "common/ptrlist.h"
#include "platform/framework/cstring.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/name_pair.h"

class CManagedFile;
class CNameSet;
class CPathName;

// The ini section that lists the footprint libraries, keys LIB1, LIB2, ...
inline constexpr char kFootprintSection[] = "TRAZELON FOOTPRINTS";

// A footprint library file: a library file whose entries are footprints.
class CFootprintLibrary : public CLibraryFile {
 public:
  CFootprintLibrary() : CLibraryFile(new CFootprintIndex) {}
  // With an index of a footprint index's kind of its own (owned; a plain
  // one when null).
  explicit CFootprintLibrary(CFootprintIndex* index) : CLibraryFile(index ? index : new CFootprintIndex) {}

  CFootprintIndex* GetIndex() const { return static_cast<CFootprintIndex*>(index); }
  // What the header line held and where the bodies start.
  CLibHeader GetHeader() const;
};

// The footprint libraries of the ini file. Unlike the symbol and package
// lists, the list owns the libraries it loaded.
class CFootprintLibraryList : public CLibraryList {
 public:
  CFootprintLibraryList();
  // Empties the list; when it owns its libraries (once loaded), deletes
  // them; frees the name records.
  ~CFootprintLibraryList() override;

  // A footprint library read from path: 0, or the reader's code with no
  // library.
  int OpenLibrary(const char* path, CLibraryFile** out) override;
  // The library of this list whose path equals path (ignoring case).
  CLibraryFile* FindOpen(const char* path) override { return FindByPath(path); }
  // Opens the libraries of the ini keys LIB1, LIB2, ... up to the first
  // missing or empty one; a key's library is the value's first blank- or
  // tab-separated token (double quotes grouping; ".flb" when it names no
  // extension), found along LIBPATH. An opened library joins the list
  // unless one of its path is listed already. loading (when given) is told
  // each name before its open. Answers the last open's result: 0, or the
  // code it reported (a value too long to read is reported as a library
  // not found and answers 1027).
  int LoadFromIni(const std::function<void(const char* name)>& loading = {});

  // Loads the list from the ini file when it is not loaded yet.
  void EnsureLoaded();
  // The first entry of that name or alias (ignoring case) in list order;
  // libraries whose name set rules the name out are not searched. Null for
  // a null name. The library it came from goes to *from when given (null
  // when none).
  CFootprintEntry* FindFootprint(const char* name, CFootprintLibrary** from = nullptr);
  // The footprint names of every library (entry names and aliases, block
  // entries left out), each with a copy of its library's path; with sorted,
  // ordered by name ignoring case, one record per name. Built once; later
  // calls answer the same array. Answers the count.
  int GetFootprintNames(CNamePair** out, int sorted);
  // Frees the name records and their path copies, so that the next
  // GetFootprintNames builds them again from the libraries as they are.
  void FreeNames();

  CNamePair* items = nullptr;
  int itemCount = 0;
  int loaded = 0;
  int ownsLibraries = 0;
};
