// Target records: attribute values that belong to one occurrence of an
// object in a hierarchy (page number and object id along the hierarchy
// path), kept by the top-level design because the object itself is shared
// by every occurrence.
#pragma once

#include <cstdint>
#include <vector>

#include "common/ptrlist.h"

class CManagedFile;
class CPathAttribute;

// Attribute flags a target record carries.
enum TargetFlag : std::uint32_t {
  TARGET_WELL_KNOWN = 0x02,  // the attribute is the well-known one of its index
  TARGET_NOT_IN_FILE = 0x10, // not in the design file's "@targets" section yet
  TARGET_DROP_MARK = 0x20,   // selected for dropping by DropTargets(1)
};

// Well-known attribute indexes the occurrence code uses.
inline constexpr int kAttrGate = 6;
inline constexpr int kAttrPkgRef = 19;
inline constexpr int kAttrPkgType = 20;

class CTarget {
 public:
  // By name (index -1) or by well-known index (its name taken from the
  // index when known); texts copied.
  CTarget(const char* path, const char* name, const char* value);
  CTarget(const char* path, int index, const char* value);
  ~CTarget();
  CTarget(const CTarget&) = delete;
  CTarget& operator=(const CTarget&) = delete;

  // The record of a "t" line read by the instance-path attribute: takes the
  // attribute over (its display fields are written back with the record).
  explicit CTarget(CPathAttribute* read);

  void SetValue(const char* value);
  // The attribute that shows the record on its object (owned by the
  // record, made on first use with the look of the attribute as read):
  // the record's current value, linked back to the record.
  CPathAttribute* ShownAttribute();
  // Deletes the shown attribute now: for a caller that knows no object
  // lists it any more (the design's pages are gone). Without this, a
  // record deleted while shown leaves its shown attribute unlinked from it
  // and alive until the program ends, since an object of a loaded page, or
  // a version of one kept for undo, may still list it.
  void DropShownAttribute();
  // Writes the record's "t" line: 0 or the first write error.
  int Write(CManagedFile* file);
  // Rewrites the path from its form in files before version 7 (unquoted
  // file names): 1 when it changed.
  int ConvertOldPath();
  // Whether the record's path is path or lies under it (path followed by
  // more segments), compared without regard to case.
  bool LiesUnder(const char* path) const;
  bool SamePath(const char* path) const;
  // The record of (path, name) or (path, index) in a list of CTarget*.
  static CTarget* FindByName(CPtrDList* list, const char* path, const char* name);
  static CTarget* FindByIndex(CPtrDList* list, const char* path, int index);

  // Keeps the path attributes that name the record (CPathAttribute::
  // SetRecord), each once, so that its deletion leaves none naming it.
  void Name(CPathAttribute* attribute);
  void Unname(CPathAttribute* attribute);

  char* path = nullptr;   // owned occurrence key
  char* name = nullptr;   // owned attribute name
  int index = -1;         // well-known index, -1 when none
  char* value = nullptr;  // owned
  std::uint32_t flags = 0;
  int deleted = 0;        // the delete mark: withdraws an earlier value
  int update = 0;         // the last value passed by UpdateTargets
  CPathAttribute* record = nullptr;  // owned: the attribute as read, or null
  CPathAttribute* shown = nullptr;   // owned: what objects show, or null

 private:
  std::vector<CPathAttribute*> m_naming;  // not owned: the attributes naming it
};

// Reads the "t" lines from line on into list (new records, attribute flag
// flags added to each): the first line of another kind, or null with *err
// set when a line does not read (the records before it are kept).
char* ReadTargetRecords(CPtrDList* list, CManagedFile* file, char* line, int size, int* err, std::uint32_t flags);
// Writes every record of list (CTarget*) that carries no delete mark: 0 or
// the first write error.
int WriteTargetRecords(CPtrDList* list, CManagedFile* file);

// Whether a target record owns attribute: the attribute a record shows on
// its objects, or one a deleted record showed (kept until the program
// ends). Any other path attribute belongs to whoever holds it.
bool TargetRecordOwns(const CPathAttribute* attribute);

// Operations on lists of target records (CTarget*).
struct CTargetList {
  // Every record whose key names a page from first to last (inclusive) at
  // the top level (the number its key begins with, up to ';') gets that
  // number plus delta. Lists may be null.
  static void ShiftPages(CPtrDList* list, int first, int last, int delta);
};
