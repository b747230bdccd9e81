// The local symbol and package libraries a design names in its
// "@libraries" section: opened relative to the design's directory, written
// back as "lib" records, and searched level by level up a design hierarchy
// (only the top level also consults the editor's configured libraries).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/pathname.h"

class CManagedFile;
class CMessageViewerClient;

enum LocalLibraryKind : int { LOCAL_SYMBOL_LIBRARY = 0, LOCAL_PACKAGE_LIBRARY = 1 };

constexpr int kLibraryNotFound = 1027;       // "Library not found: "
constexpr int kLocalLibraryMissing = 2935;   // "Local library '%s' not found for '%s'"

// The library files behind the lists: opening one and finding an entry in
// it. The base opens nothing beyond checking the file and finds nothing;
// the library code supplies the real reader.
class ILocalLibraryFiles {
 public:
  virtual ~ILocalLibraryFiles() = default;
  // Opens the library at path: 0, kLibraryNotFound when there is no such
  // file, or another open code.
  virtual int Open(int kind, const CPathName& path);
  // The entry of name in the library at path (a symbol or a package), or
  // null.
  virtual void* FindEntry(int kind, const CPathName& path, const char* name);
  // The editor's configured libraries (searched at the top level only).
  virtual void* FindConfigured(int kind, const char* name);
  // Empties the lists of opened libraries, which a load fills again; the
  // libraries themselves stay open. The base keeps no lists.
  virtual void EmptyLists();
  // Takes every listing of the library at path off the list of its kind;
  // the library itself stays open. The base keeps no lists.
  virtual void RemoveFromList(int kind, const CPathName& path);
};

// The name part of an entry: the text up to the first blank, trimmed, one
// pair of enclosing double quotes removed.
std::string LibraryEntryName(const char* spec);

class CLocalLibraries {
 public:
  struct Library {
    int kind;
    CPathName path;
    std::uint32_t stamp;
  };

  // Empties both lists and opens every entry of names in order, relative to
  // the directory of designPath. Returns the first nonzero open result;
  // each missing library is reported once (2935, warning), with record as
  // the design the report belongs to.
  int Load(const std::vector<std::string>& names, const CPathName& designPath,
           CMessageViewerClient* record = nullptr);
  void Clear();
  // One record "lib \"<path>\" <stamp>" per symbol library: 0 or the first
  // write error.
  int WriteLibRecords(CManagedFile* file) const;

  // The entry of name, searched in this level, then up the parents; the top
  // level also searches the configured libraries.
  void* Find(int kind, const char* name) const;
  // The libraries of every level, nearest first.
  void Collect(int kind, std::vector<const Library*>* out) const;

  // Appends an opened library at the tail of its list.
  void Append(int kind, const CPathName& path);
  // Opens the library at path and appends it: 0, or the open's code with
  // nothing appended.
  int Add(int kind, const CPathName& path);
  // Removes every occurrence of path from the list of kind and from the
  // opened libraries' list behind it.
  void Remove(int kind, const CPathName& path);

  const std::vector<Library>& Get(int kind) const { return m_lists[kind]; }
  void SetParent(const CLocalLibraries* parent) { m_parent = parent; }
  void SetFiles(ILocalLibraryFiles* files) { m_files = files != nullptr ? files : &m_defaultFiles; }
  ILocalLibraryFiles* GetFiles() const { return m_files; }

 private:
  std::vector<Library> m_lists[2];
  const CLocalLibraries* m_parent = nullptr;
  ILocalLibraryFiles m_defaultFiles;
  ILocalLibraryFiles* m_files = &m_defaultFiles;
};
