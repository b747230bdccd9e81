// The index of a library file: one entry per named body (a symbol, a package
// or a footprint) with the body's place in the file, its aliases, its base
// (a-kind-of) name and its index line. Symbol, package and footprint
// libraries share the layout; each index class makes its own entry class, the
// entries of a library coming in one block.
//
// Offsets in index lines count from the first body; the library reader adds
// the length of header and index afterwards (Rebase).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/ptrlist.h"

class CLibraryObject;
class CManagedFile;
class CNameSet;
class CPackageDef;
class CPackageLibrary;
class CDiagReporter;
class scalarArray;
class scalarStringArray;

// entryFlags: the index line carries the block marker 'b'.
inline constexpr int32_t kEntryBlockMark = 1;

// Codes of the index.
inline constexpr int kErrIndexEntry = 1003;  // "Invalid entry in index subsection in library file: "
inline constexpr int kErrBodyUnreachable = 1007;  // "Cannot open file with symbol data:"

// Index lines (and the location text written into one) are at most this long.
inline constexpr int kIndexLineMax = 1023;

// The name set a library keeps its entry strings in when it has to make one
// itself: 1024 hash bits, text blocks of 16384 bytes.
inline constexpr unsigned kEntryNameSetBytes = 16384;
inline constexpr unsigned kEntryNameSetBits = 1024;

// Called by every change to an entry's name, its aliases or its removed
// mark, and to the entries an index holds: the name tables indexes keep
// for their look-ups are then made again before they are trusted.
void LibNamesChanged();

class CLibEntry {
 public:
  CLibEntry();
  virtual ~CLibEntry();
  CLibEntry(const CLibEntry&) = delete;
  CLibEntry& operator=(const CLibEntry&) = delete;

  // A new entry from a location text "name,alias,...;extra:base". *names is
  // the owning library's name set (made when null); a null names pointer
  // makes the entry keep its own copies.
  static CLibEntry* FromText(CNameSet** names, const char* text, long position, long length);
  // The same on this entry; the strings always go to *names (made when
  // null).
  void SetFromText(CNameSet** names, const char* text, long position, long length);

  // The text after an index line's keyword: location text, position, length
  // and the optional block marker 'b'. 0, or 1003 with fewer than three
  // blank-separated tokens.
  virtual int ParseLine(const char* text, CNameSet** names);
  // Sets position to runningOffset, writes the index line and answers
  // runningOffset + length; 0 when writing fails (or the line would not fit
  // in an index line, which no reader could take back).
  virtual long WriteLine(CManagedFile* file, long runningOffset);
  // Copies the body to file: 0 or the first failure (1007, reported, when
  // the body cannot be reached, ends early, does not begin with its
  // keyword line, holds the start of another body or is not followed in its
  // file, after lines the readers skip, by one or the end). *endsOpen (when
  // given) is set when the body's last line has no line end in the body:
  // nothing may follow it.
  virtual int CopyBody(CManagedFile* file, bool* endsOpen = nullptr);
  // Reports 1007 with the detail "name: %s" (the entry's name) and answers
  // 1007: the entry's body cannot be copied where its index line puts it.
  int ReportUnreachable() const;
  // The start of the first line of every body of this kind ("*symbol"), or
  // null when any line beginning with '*' will do.
  virtual const char* BodyKeyword() const { return nullptr; }
  // Drops a body file of the entry's own: closed, freed and deleted unless
  // its extension is ".sym".
  virtual void CloseSpool();

  // The body's stream positioned at its start, and its length; a write-only
  // stream is first turned to "r+b". Null when there is no stream or the mode
  // change or seek fails (*code, when given, gets the file layer's code).
  // A given object becomes the entry's loaded object.
  CManagedFile* OpenBody(int* length, CLibraryObject* newObject = nullptr, int* code = nullptr);

  // Renames; through the name set when given, else the entry keeps a copy.
  void SetName(const char* newName, CNameSet* names = nullptr);
  // Sets or (null) clears the base name.
  void SetAkoName(const char* base, CNameSet* names = nullptr);
  // Replaces the aliases by a copy of the given texts (count 0: none).
  void SetAliases(const char* const* list, int count, CNameSet* names = nullptr);
  // A copy of text that lives as long as the entry (in the name set when
  // given).
  char* KeepString(const char* text, CNameSet* names = nullptr);
  // Moves name, texts and aliases into *names (made when null) and clears
  // deleted.
  void InternStrings(CNameSet** names);
  // 0 when an alias equals name (any case), else 1.
  int LacksAlias(const char* alias) const;
  // Releases an owned body file, the alias array and the owned strings.
  void Clear();

  int GetAliasCount() const;
  const char* GetAlias(int i) const;
  // True when name or one alias equals text, ignoring case.
  bool Answers(const char* text) const;

  CLibraryObject* loadedObject = nullptr;  // owned; null until loaded
  int32_t ownsSpool = 0;    // stream is a body file of the entry's own
  int32_t deleted = 0;      // removed from the array part of its index
  int32_t position = 0;     // body offset (relative until rebased)
  const char* name = nullptr;
  const char* akoName = nullptr;    // text after ':' of the location text
  const char* extraText = nullptr;  // text after ';', kept and written back
  int32_t length = 0;               // body length in bytes
  int32_t entryFlags = 0;           // kEntryBlockMark
  CManagedFile* stream = nullptr;   // library file, or the entry's own file
  scalarArray* aliases = nullptr;   // first pointers: the alias texts
  scalarStringArray* ownStrings = nullptr;  // strings kept without name set
};

class CSymbolEntry : public CLibEntry {
 public:
  const char* BodyKeyword() const override { return "*symbol"; }
};

class CPackageEntry : public CLibEntry {
 public:
  const char* BodyKeyword() const override { return "*package"; }
  // The package of this entry, read from its body when not loaded yet
  // (defined with the package library).
  int LoadPackage(const char* name, CPackageLibrary* library, CPackageDef** out, int* loadedNow);
};

class CFootprintEntry : public CLibEntry {
 public:
  // Location text, position, length, pin count and mount type ("SMT" in
  // any case, else "THRU"); no block marker.
  int ParseLine(const char* text, CNameSet** names) override;

  int32_t pinCount = 0;
  const char* mountType = "THRU";  // "THRU" or "SMT"
};

// A place in an index while walking it.
struct CLibIndexPos {
  int arrayIndex = 0;
  CPtrDListNode* node = nullptr;
  bool inOverflow = false;
};

class CLibIndex {
 public:
  CLibIndex();
  virtual ~CLibIndex();
  CLibIndex(const CLibIndex&) = delete;
  CLibIndex& operator=(const CLibIndex&) = delete;

  // Frees a previous block and makes count entries of the class's kind in
  // one block: the array part.
  virtual void AllocateEntries(int count) = 0;

  CLibEntry* GetFirst(CLibIndexPos* pos) const;
  CLibEntry* GetNext(CLibIndexPos* pos) const;
  // The first live entry whose name or an alias equals name, ignoring case.
  // A library of many entries asked for many names answers from a table of
  // its names, made once after its last change; the answer is the walk's.
  CLibEntry* FindEntry(const char* name) const;
  // The entry at a 0-based place in walking order (live array entries,
  // then the overflow part); null past the end.
  CLibEntry* GetAt(int i) const;
  // The place of entry: its slot in the array part, deleted slots counted,
  // else the array size plus its place in the overflow part; -1 when the
  // index does not hold it. A deleted slot before a live one makes the two
  // disagree (GetAt skips it): a list box keeps its selection by slot.
  int IndexOf(const CLibEntry* entry) const;

  // Appends to the overflow part.
  void Add(CLibEntry* entry);
  void AddAndIntern(CLibEntry* entry, CNameSet** names);
  // Array part: marked deleted, null returned. Overflow part: unlinked and
  // returned for the caller to free. Unknown: null.
  CLibEntry* Remove(CLibEntry* entry);

  // Deletes every entry's loaded object.
  void UnloadAll();
  // Every entry: stream = file, ownsSpool = 0, position += delta.
  void Rebase(long delta, CManagedFile* file);
  void CloseAllSpools();
  // Destroys every entry.
  void Clear();

  int GetTotal() const { return m_total; }
  int GetArrayCount() const { return m_arrayCount; }
  int GetLiveCount() const { return m_arrayLive; }
  int GetOverflowCount() const { return m_overflow.GetCount(); }

 protected:
  // Takes a new block of entries of type T; at most cap in the block, the
  // rest made one by one into the overflow part.
  // Here, so that an index of another library can make its own entries.
  template <class T>
  void MakeEntries(int count, int cap);

  CLibEntry** m_array = nullptr;
  CPtrDList m_overflow;
  int32_t m_arrayClean = 1;  // the array part has no deleted entry
  int32_t m_arrayCount = 0;
  int32_t m_arrayLive = 0;
  int32_t m_total = 0;
  void* m_block = nullptr;
  void (*m_freeBlock)(void*) = nullptr;

 private:
  // The first entry answering each name and alias, case folded.
  struct NameTable;
  CLibEntry* FindByWalking(const char* name) const;
  mutable std::unique_ptr<NameTable> m_nameTable;
};

class CSymbolIndex : public CLibIndex {
 public:
  ~CSymbolIndex() override { Clear(); }
  void AllocateEntries(int count) override;
};

class CPackageIndex : public CLibIndex {
 public:
  ~CPackageIndex() override { Clear(); }
  void AllocateEntries(int count) override;
};

class CFootprintIndex : public CLibIndex {
 public:
  static constexpr int kBlockCap = 1083;
  ~CFootprintIndex() override { Clear(); }
  void AllocateEntries(int count) override;
};

template <class T>
void CLibIndex::MakeEntries(int count, int cap) {
  LibNamesChanged();
  if (m_block != nullptr) {
    m_freeBlock(m_block);
    m_block = nullptr;
  }
  m_total -= m_arrayLive;  // the entries of the old block are gone
  delete[] m_array;
  m_array = nullptr;
  if (count < 0) count = 0;
  const int inBlock = count < cap ? count : cap;
  if (inBlock > 0) {
    T* block = new T[static_cast<size_t>(inBlock)];
    m_block = block;
    m_freeBlock = [](void* b) { delete[] static_cast<T*>(b); };
    m_array = new CLibEntry*[static_cast<size_t>(inBlock)];
    for (int i = 0; i < inBlock; ++i) m_array[i] = &block[i];
  }
  m_arrayCount = inBlock;
  m_arrayLive = inBlock;
  m_arrayClean = 1;
  m_total += inBlock;
  for (int i = inBlock; i < count; ++i) Add(new T);
}

// ---- reading an index section ----

// The text of a failed index read: the code, and the line it failed at
// (hasLine 0: the failure is reported without a line).
struct CLibIndexError {
  int code = 0;
  int hasLine = 0;
  int atStart = 0;  // set when positioning at the file's start failed
  char line[kIndexLineMax + 1] = "";
};

// What the header line "*version %d.%d %lu" of a library holds, and where
// its bodies start.
struct CLibHeader {
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  uint32_t stamp = 0;
  long bodyStart = 0;
};

// Reads the index section of a library file whose "@index" line was just
// read (line holds it): counts the index lines, makes the name set (sized by
// their name fields, 16384 hash bits) and the index's entries, parses every
// line and answers the body start (the file offset after the index) in
// *bodyStart. 0, or 1038 (no "@index" line), 1051 (a line that is neither an
// index line nor the start of a body) or 1003 (an index line of fewer than
// three fields or longer than 1023 characters), with the line in *error.
// Entry positions stay relative to the body start.
int ReadLibraryIndex(CManagedFile* file, const char* indexLine, CLibIndex* index, CNameSet** names,
                     long* bodyStart, CLibIndexError* error);

// Reads a library file from its start: the header line (1054 when missing or
// short of its three numbers), the "@index" line (1055 when missing) and the
// index section (ReadLibraryIndex). 0, or the code with *error saying what
// to report; file codes pass through.
int ReadLibraryHeaderAndIndex(CManagedFile* file, CLibIndex* index, CNameSet** names, CLibHeader* header,
                              CLibIndexError* error);

// Where the readers end a block of a library or design file (a body, a page
// block) whose last byte, last, was just read from file: the line readers
// skip empty lines and lines beginning with a carriage return, control-Z or
// '#', and end the block at the next line beginning with '*' or at the end
// of the file. 0 with *ends set when the block ends there, and *open set
// when its last line has no line end in the block (the block is then whole
// only where nothing follows it); or the file layer's code.
int ReadBlockEnd(CManagedFile* file, char last, bool* ends, bool* open);

// The reporter of library failures (none: nothing is reported). Answers the
// previous one.
CDiagReporter* SetLibraryReporter(CDiagReporter* reporter);
// Reports code's text with detail and the library's path; 1 when sent.
int ReportLibraryError(int code, const char* detail, const char* path);
