// Symbol and package library files (".slb", ".plb"): a header line, an index
// of entries and the entries' texts, read once and kept open. Entry bodies
// are parsed only when their object is asked for; writing gathers every body
// into a spool file first, backs the old file up and only then rewrites it.
//
// File layout (LF line ends, no text translation):
//   *version 8.0 <stamp>
//   @index
//   symloc <name>[,<alias>...][;<extra>][:<base>] <offset> <length>[ b]
//   ...
//   <bodies back to back, offsets counted from the first body>
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/framework/cstring.h"

class CLibEntry;
class CLibIndex;
class CLibraryObject;
class CManagedFile;
class CNameSet;
class CPathName;
struct CNamePair;

// Version written into the header line of every library.
inline constexpr int kLibraryVersionMajor = 8;
inline constexpr int kLibraryVersionMinor = 0;

class CLibraryFile {
 public:
  // Library states.
  enum State { kRead = 1, kOwnBodies = 2, kNew = 4 };

  // index: the entry kind of the library (owned); null makes a symbol index.
  explicit CLibraryFile(CLibIndex* index = nullptr);
  // Deletes every loaded object, the index and the name set, the auto-copy
  // file when one was named, and closes the file.
  virtual ~CLibraryFile();
  CLibraryFile(const CLibraryFile&) = delete;
  CLibraryFile& operator=(const CLibraryFile&) = delete;

  // Opens the file and reads header and index: 0, or 1050 after the cause
  // was reported (code, the library's path and the line).
  int Read(const CPathName& path);
  // Writes the library to its own file (newPath null or empty) or under
  // newPath, which then becomes its file. 0 (also when no backup could be
  // made: the new content then went to a temporary file named in warning
  // 1031, the library file is unchanged and stays modified), 1002 (no backup
  // and no temporary copy), 1034 or the file layer's code.
  int Write(const char* newPath);
  int Save() { return Write(nullptr); }
  // A complete copy of the library, changed objects in memory included, at
  // path; the library keeps its file and state. 0, 1033 or a write code.
  int WriteCopy(const char* path);
  // Writes the library, plus editedObject when it is a new object of no
  // library, to the auto-save copy beside it (extension replaced).
  int SaveAutoCopy(const char* extension, CLibraryObject* editedObject);
  // Makes the library a new empty file at path: 0, 1045, 1036, 1017, 1034.
  int CreateNew(const char* path);
  // Binds the library to a managed file for path in mode (the same path
  // keeps the file object and changes its mode): 0 or 1028.
  int OpenFile(const char* path, const char* mode);
  // Suspends the file: its stream closes and reopens on the next access.
  void CloseFile();

  // Removes the entry of name from the index.
  void RemoveEntry(const char* name);
  // True when an entry names name as its base (ignoring case).
  bool HasDerivedEntry(const char* name) const;
  // Entry names and their aliases, block entries only with includeBlocks.
  int CountNames(int includeBlocks) const;
  // Fills array (room for CountNames) with the names; 0 when array, count
  // or the index is missing, else 1 with *count set.
  int GetNames(const char** array, int* count, int includeBlocks) const;
  // One record per entry name and per alias, in index order: the name, the
  // base name (withBase; "" for none) and the duplicate flag: an entry's
  // name is flagged when an earlier entry has that name, an alias when an
  // earlier entry has it as its name or an alias. The array is new[]'d for the caller
  // (texts malloc'ed); no array and a count of 0 when nothing is listed.
  void ListNames(CNamePair** records, int* count, int withBase, int includeBlocks) const;
  // Gives the entry of name (or, when there is none, entry, added to the
  // index) the body in file (offset 0, length, owned by the entry). A body
  // file the entry had of its own is deleted unless its extension equals
  // extension.
  int AttachBody(const char* name, CManagedFile* file, long length, CLibEntry* entry, const char* extension);

  // The full path of the library's file ("" without one); its file name.
  CString GetPath() const;
  CString GetFileName() const;

  CLibIndex* GetIndex() const { return index; }
  CNameSet* GetNames() const { return names; }

  uint32_t stamp = 0;
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  int32_t bodyStart = 0;
  CManagedFile* file = nullptr;  // owned, may be null
  int32_t state = kNew;
  int32_t modified = 0;
  CString autoCopyPath;
  CNameSet* names = nullptr;  // owned, may be null
  CLibIndex* index = nullptr;  // owned

 protected:
  // Writes the header line and the index into out with the given body
  // lengths (in index order; entries keep their own positions): the body
  // start (the file position after the index), or -code on failure. A
  // library without entries still gets its header and an empty "@index".
  long WriteHeaderAndIndex(CManagedFile* out, const std::vector<long>& lengths);
  // Copies every entry's body into spool in index order; *lengths gets each
  // length. 0 or the first failure: an entry whose body is not where and
  // what its index line says refuses the write (1007, reported with its
  // name), since a copy of it would not read back.
  int SpoolBodies(CManagedFile* spool, std::vector<long>* lengths);
  // Deletes every loaded object of the index (the symbol library also frees
  // its symbols).
  virtual void UnloadObjects();
  // The entry leaves the index and is deleted next: a subclass forgets
  // what it keeps of it.
  virtual void OnEntryRemoved(CLibEntry* /*entry*/) {}
  // ListNames of the entries accept takes (every entry when empty); the
  // duplicate flags still count every entry. With nameMeetsAliases an entry
  // name whose bit was set is also compared with the earlier aliases.
  void ListNamesOf(CNamePair** records, int* count, int withBase, int includeBlocks,
                   const std::function<bool(CLibEntry*)>& accept, bool nameMeetsAliases = false) const;
  // Bits of the hash table of the names met while listing.
  static constexpr unsigned kListedNameBits = 16384;

 private:
  // The fallback of Write when no backup could be made.
  int WriteToTemporary(CManagedFile* spool, const std::vector<long>& lengths);
  // SpoolBodies, or (asStored false) with every changed object in memory
  // writing its own text instead of its stored body.
  int CopyBodies(CManagedFile* out, std::vector<long>* lengths, bool asStored);
  // Header, index and the spool's bodies into a fresh file beside path,
  // which takes path's name once complete and closed: 0 with *start the body
  // start, or the failure (openFailure when path is read-only or no such
  // file can be made or renamed); path is then as it was and no temporary
  // is left.
  int WriteReplacing(const char* path, CManagedFile* spool, const std::vector<long>& lengths, long* start,
                     int openFailure);
};
