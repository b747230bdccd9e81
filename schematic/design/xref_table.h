// The part cross-reference table of a design (".xrf" beside the design
// file): one line per part instance giving its package reference and gate,
// its component and its package type. Edited in memory and written back
// through a private work copy, so that the design's own ".xrf" changes only
// when the design is saved.
//
// Line: "<instance path>\t<reference>:<gate>\t<component>\t<package type>";
// on reading, fields may be separated by any run of blanks or tabs, the
// path may be in double quotes holding blanks and the gate may be missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/pathname.h"

class CManagedFile;
class CPtrDList;

inline constexpr int kXrefNoFile = 2883;      // "No XRF file found"
inline constexpr int kXrefNoEntry = 2884;     // "No entry in XRF file"
inline constexpr int kXrefBadFormat = 2885;   // "Invalid XRF format"

struct XrefEntry {
  std::string reference;
  std::string gate;
  bool hasGate = false;
  std::string path;
  std::string component;
  std::string packageType;
  std::int32_t deleted = 0;
  std::int32_t referenceCount = 0;
};

class CXrefTable {
 public:
  // Opens the source when the file exists and copies it into a new work
  // copy beside it (in the temporary directory without a source).
  explicit CXrefTable(const char* path);
  ~CXrefTable();
  CXrefTable(const CXrefTable&) = delete;
  CXrefTable& operator=(const CXrefTable&) = delete;

  // Reads the named file again into the work copy; an empty file is
  // deleted. With convert each line's instance path (its first word) is
  // turned from the older form into the quoted one and followed by a tab
  // and the rest of the line. 0 (also for a missing or empty file) or a
  // file-layer code; 2883 without a work copy.
  int Reload(const char* path, int convert = 0);
  // Lets go of the source file, so that another writer may rewrite it
  // (Reload reads it again).
  void ReleaseSource();
  // Parses the work copy into entries: 0, 2883 without a work copy, 2885 at
  // a malformed line (entries before it kept).
  int Load();
  // Writes every live entry to the stream (the work copy when null).
  int Write(CManagedFile* stream);
  // Loads when needed, writes the work copy, frees the entries; then copies
  // the work copy into path (made the source when it differs) or into the
  // existing source.
  int SaveAs(const char* path);
  int FindByPath(const char* path, std::string* component, std::string* packageType);
  // The instance path of reference + gate written together ("U1A").
  int FindByReference(const char* text, std::string* path);
  // The paths of the entries of a reference: 0 or 2884.
  int GetPathsOfReference(const char* reference, std::vector<std::string>* paths);
  // The entry of path replaced by an edited copy appended at the end: 0, or
  // 2884 when there is no such entry or neither value is given.
  int Reassign(const char* path, const char* reference, const char* gate);
  // The package reference and gate of the part at path.
  const XrefEntry* EntryOfPath(const char* path);
  // Occurrence edits (CTarget*) into the entries of their paths: PKGREF
  // sets the package reference, GATE the gate, COMPONENT the component;
  // withdrawn edits (delete mark) do not count.
  void ApplyAttributeChanges(const CPtrDList* edits);
  // The entries with the edits applied written to path ("wt"); the table's
  // own entries stay as they are. 0 or a file-layer code.
  int WriteChanges(const char* path, const CPtrDList* edits);
  // A backup copy of the source file (in the BACKUP directory, or the
  // default place): 0, or the file layer's code; 0 without a source.
  int Backup();
  void Clear();

  const CPathName& GetPath() const { return m_path; }
  bool IsLoaded() const { return m_loaded != 0; }
  const std::vector<XrefEntry>& Entries() const { return m_entries; }

 private:
  int EnsureLoaded();
  int CopyInto(CManagedFile* from);
  int CopyConverted(CManagedFile* from);

  std::vector<XrefEntry> m_entries;
  CManagedFile* m_source = nullptr;
  CManagedFile* m_work = nullptr;
  CPathName m_path;
  std::int32_t m_loaded = 0;
};
