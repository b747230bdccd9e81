// The place in the design hierarchy a schematic was opened for: the chain of
// hierarchical blocks descended through from the top-level schematic, kept
// as a stack of levels (the block's reference designator and the separator
// printed after it). Paths are printed for the user ("HB1.HB2.") and carried
// in files and messages in a serialised form ("2-3-HB1.3-HB2.").
#pragma once

#include "common/ptrlist.h"
#include "platform/framework/cstring.h"

// One level of a path: the block's name and the separator that follows it,
// '.' normally, '/' below a schematic with a valid implementation.
struct CHierLevel {
  CString name;
  char separator = '.';
};

class CHierPath : public CPtrCollection {
 public:
  // Empty path without a size limit.
  CHierPath();
  // Deletes every level.
  ~CHierPath() override;

  // Levels are the same object.
  int Compare(void* a, void* b) override;
  // Frees a level.
  void Discard(void* level) override;

  // Replaces the levels by copies of other's (nothing for null or this path).
  void CopyFrom(const CHierPath* other);
  // Pushes a level named name with the top level's separator ('.' on an empty
  // path); nothing for a null or empty name.
  void Append(const char* name);

  char GetTopSeparator();
  const CString& GetTopName();
  void SetTopSeparator(char c);

  // Level i counted from the bottom (0 = the outermost block); the shared
  // "Error!" placeholder when there is no such level.
  const CHierLevel* GetLevel(int i) const;
  int GetLevelCount() const { return GetCount(); }

  // 1 when other has as many levels and each pair has names equal ignoring
  // case and equal separators; 0 otherwise and for null.
  int Equals(const CHierPath* other) const;

  // "HB1.HB2.": each name followed by its separator. 0 for null, else 1.
  int Format(CString* out) const;
  // "2-3-HB1.3-HB2.": the level count and '-', then each level as its
  // name's length, '-', the name and the separator. 0 for null, else 1.
  int Serialize(CString* out) const;
  // Reads the serialised form and pushes the levels read. *end is left after
  // the count's separator. 0 for a malformed text; the levels read before
  // the fault stay.
  int Deserialize(const char* text, const char** end);

  // The number of live paths (the placeholder lives while it is positive).
  static int LiveCount();

 private:
  CHierLevel* Top();
};

// The number of '.' and '/' characters in text; -1 for null.
int CountPathSeparators(const char* text);
