// An attribute of one occurrence of a part in a hierarchical design. A page
// used by several block instances holds its parts once; the design keeps,
// per occurrence, attributes that carry the instance path leading from the
// root schematic to that occurrence.
//
// Instance path: one level per block instance, each ending with ':'. The
// first level is "page;id:" in the root schematic; every further level is
// the quoted name of the schematic it lies in, then ";page;id:", as in
//   1;42:"amp";2;17:
// Double quotes may enclose any character; separators between them do not
// count. Older designs stored an unquoted file name with directory and
// extension instead of the quoted name (ConvertPath turns those into the
// quoted form). Paths hold at most kMaxPath characters.
//
// Record, one line of the design file: "t <path> " followed by the
// attribute record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/ptrlist.h"
#include "schematic/objects/attribute.h"

class CManagedFile;
class CTarget;

class CPathAttribute : public CAttribute {
 public:
  static constexpr std::size_t kMaxPath = 1023;
  static constexpr int kErrInvalidFormat = 2801;  // "Invalid format "
  static constexpr int kErrInvalidPath = 2882;    // "Internal error: Invalid attribute"

  // Instance attribute (flags 0x080 and 0x001), cursor at the path's start.
  CPathAttribute(const char* path, const char* name, const char* value);
  CPathAttribute(const char* path, int index, const char* value);
  CPathAttribute(const CPathAttribute& other);
  ~CPathAttribute() override;

  const char* GetPath() const { return m_path; }
  // The path from the cursor on.
  const char* GetCursor() const { return m_path + m_cursor; }
  bool IsInactive() const { return m_inactive != 0; }
  void SetInactive(bool inactive) { m_inactive = inactive ? 1 : 0; }
  // The design's occurrence record this attribute shows on the object (not
  // owned; null while the attribute is not bound to one). Copies share it.
  // The record tells every attribute that names it when it is deleted, so
  // that none is left naming a record that is gone.
  CTarget* GetRecord() const { return m_record; }
  void SetRecord(CTarget* record);
  // Called by the record named when it is deleted: names none from now on.
  void ForgetRecord() { m_record = nullptr; }

  // ---- slots ----
  CAttribute* CloneAttribute() override;
  // "t <path> <attribute record>": 2801 for a malformed line or a path over
  // kMaxPath characters, else the attribute reader's answer.
  int ReadLine(char* line) override;
  int IsPathAttribute() override { return 1; }
  int Write(CManagedFile* file) override;

  // ---- cursor operations ----
  int StartsWith(const char* prefix);
  int MatchNextName(const char* name, int* err);
  int CursorNumberIs(int n, int* err);
  int ReadId(unsigned long* id);
  int ReplaceCursorNumber(const char* text);
  void StepBack(int toStart);
  int HasMoreLevels() const;
  int PathEquals(const char* path) const;
  void ConvertPathMember();

 private:
  void SetPath(const char* path);

  std::uint8_t m_inactive = 0;
  char* m_path = nullptr;
  CTarget* m_record = nullptr;
  std::size_t m_cursor = 0;  // offset into m_path
};

// ---- lists of path attributes ----
int WritePathAttributes(CPtrDList* list, CManagedFile* file, unsigned skipMask);
// Each attribute whose cursor number is one of first..last gets that number
// plus one (once).
void RenumberPages(CPtrDList* list, int first, int last);
CPathAttribute* FindByPathAndName(CPtrDList* list, const char* path, const char* name);
CPathAttribute* FindByPathAndIndex(CPtrDList* list, const char* path, int index);
// Reads "t" lines until a line of another kind, which is answered; on a bad
// line *err holds its error and the answer is null.
char* ReadPathAttributes(CPtrDList* list, CManagedFile* file, char* line, int size, int* err, unsigned flag);

// ---- path texts ----
// dst holds at least kMaxPath + 1 characters. The builders answer 0, or
// 2882 (dst unchanged) when the result would be longer than kMaxPath.
void TruncatePathAtLastLevel(const char* src, char* dst);
int AppendQuotedName(const char* src, const char* name, int addSemicolon, char* dst);
int AppendPageAndId(const char* src, int page, unsigned long id, char* dst);
int AppendPage(const char* src, int page, char* dst);
int AppendId(const char* src, unsigned long id, char* dst);
// Old form to quoted form: 1 converted, 0 left alone (already quoted or
// empty: dst is not written), 2882 when the result would be too long.
int ConvertPath(const char* src, char* dst);
int StrEqualNoCase(const char* a, const char* b);
