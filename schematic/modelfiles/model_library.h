// A simulation model library file (".lib": the ".MODEL" and ".SUBCKT"
// definitions that the model editor writes), indexed without keeping its
// text: every definition becomes an index entry with its name, the range of
// its text in the file, a kind and a device code. The text of one entry is
// read from the file on request. The model editor adds and deletes parts in
// memory and saves the library, which rewrites the whole file; the
// schematic editor only reads.
//
// Offsets and lengths count bytes of the file as it lies on disk (a CR LF
// line end is two bytes), so that an entry's text is exactly the slice of
// the file they describe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "schematic/modelfiles/entry_chain.h"

// One index entry, in file order (parts added in memory at the end).
struct modLibNode {
  modLibNode* next = nullptr;
  std::string name;          // definition name, upper case, never cut
  std::int64_t offset = 0;   // where the entry's text begins in the file
  std::int64_t length = 0;   // bytes of the entry's text
  std::int32_t kind = -1;        // see ModelClassText; -1 when not tabled
  std::int32_t deviceCode = 0;   // 0 = none; 1..23 choose a symbol template
  bool inMemory = false;     // the part was added: its bytes are text
  std::string text;
};

// The text listing shows for a kind ("D", "Q", ... "unknown").
const char* ModelClassText(int kind);

// The application manager's side of an open library: the hold of its file
// (mode 1 while open, 3 while written) and the mark of unsaved changes
// (bit 1). The editor hands the library the messaging client's form
// (modLibHubClient); tests hand it a recording one.
class modLibHub {
 public:
  virtual ~modLibHub() = default;
  virtual void RequestFile(const char* path, int mode) = 0;
  virtual void ReleaseFile(const char* path, int mode) = 0;
  virtual void MarkFile(const char* path, int bits) = 0;
  virtual void UnmarkFile(const char* path, int bits) = 0;
};

// The messaging client's commands 20, 22, 24 and 25.
class modLibHubClient : public modLibHub {
 public:
  void RequestFile(const char* path, int mode) override;
  void ReleaseFile(const char* path, int mode) override;
  void MarkFile(const char* path, int bits) override;
  void UnmarkFile(const char* path, int bits) override;
};

class modLib {
 public:
  // Size of the line buffer of the indexing pass (longer lines are warned
  // about and read on in pieces).
  static constexpr int kLineSize = 1024;

  // Stores the path and builds the index (open). The second argument is
  // accepted for the callers that pass one and not used.
  explicit modLib(const CPathName& path, int unused = 0);
  ~modLib();
  modLib(const modLib&) = delete;
  modLib& operator=(const modLib&) = delete;

  // Empties the index, reads the file and indexes it; the stream is closed
  // again at the end. A file that cannot be opened gives the warning 805
  // with the full path and an empty index.
  void open();
  // One line of at most size - 1 bytes into buffer (NUL-terminated): its
  // length in bytes, -1 at the end of the file or on a read error, 0 when
  // no stream is open. A last line without a line end is returned like any
  // other; a line that fills the buffer without a line end is warned about
  // and its rest comes back as the next line.
  int getline(char* buffer, int size);
  // Closes the entry being gathered into a new index node.
  void addnode();

  // The device code of the first entry of that name (any case); -1 when
  // there is none.
  int devCodeOf(const char* name) const;
  // Its kind; -2 when there is none.
  int kindOf(const char* name) const;
  // 1 when a part of that name (any case) is listed, else 0 (also for null).
  int hasPart(const char* name) const;
  // A new text (the caller frees it with free) holding the entry's bytes as
  // they are in the file, or the text it was added with; null when there is
  // no such entry or it cannot be read.
  char* getPart(const char* name);
  // The entries in list order: a new text (freed with free) "NAME", or
  // "NAME\tTAG" with withTag; null past the last entry.
  char* firstName(int withTag);
  char* nextName(int withTag);

  // Appends a part held in memory until the save (name upper-cased); the
  // caller deletes an older part of that name first. 0.
  int addPart(const char* name, const char* text, int kind, int deviceCode);
  // Removes the first part of that name (any case) and moves the name
  // iteration to the one after it: 0, also when there is none; -1 for null.
  int deletePart(const char* name);
  // Writes the library: in place with newPath null, equal to the full path
  // or naming the library's own file under another spelling, else to
  // newPath, which becomes the library's path. The new file is
  // written beside its target under a fresh name and renamed over the target
  // only once every byte and the close succeeded, so that a failure keeps
  // the target (and the library) as they were: 0, or -1 after a warning.
  int save(const char* newPath);

  // The application manager's side; null (the default) for a library
  // opened only to copy from. Not owned.
  void setHub(modLibHub* hub) { m_hub = hub; }

  // Whether the file could be opened and read when the index was built.
  bool isValid() const { return m_valid; }
  // The first index entry (null for an empty index) and the entry count.
  const modLibNode* firstNode() const { return m_index.head; }
  int count() const { return m_index.count; }
  int partCount() const { return m_index.count; }
  const CPathName& path() const { return m_path; }
  CString fullPath() const { return m_path.GetFullPath(); }
  // The file name with extension, and directory plus file name without it.
  CString title() const;
  CString basePath() const;
  // 1 after a part was added or deleted, 0 after open and save.
  int isModified() const { return m_modified ? 1 : 0; }
  // 1 when the file's write permission was clear when it was opened.
  int isReadOnly() const { return m_readOnly ? 1 : 0; }

 private:
  // Fills the character class table.
  void initCharClasses();
  // The class of a character, looked up by its low 7 bits.
  int charClass(char c) const { return m_classes[static_cast<unsigned char>(c) & 0x7f]; }
  // A name word starting at text (separators skipped first), copied into
  // word; the position after it.
  const char* readWord(const char* text, const char* end, std::string* word) const;
  // The first entry of that name (any case), or null.
  const modLibNode* find(const char* name) const;
  void closeStream();
  // Reads the next block of the file: false at its end or on an error.
  bool fillReadBuffer();
  modLibNode* findNode(const char* name);
  char* listEntry(int withTag) const;
  // After an addition or deletion: modified, and the manager's mark.
  void markModified();
  // Copies every part into out in list order, each ending in a separator
  // line; false when a read or a write failed.
  bool writeParts(std::FILE* source, std::FILE* out);
  // Handles one ".SUBCKT" line and the definition's lines that follow.
  void indexSubcircuit(const char* line, const char* end, int n, char* buffer);
  void indexModel(const char* line, const char* end, int n);
  void indexDeviceComment(const char* line, const char* end);

  CPathName m_path;
  std::FILE* m_file = nullptr;
  bool m_valid = false;
  std::int64_t m_position = 0;  // bytes handed out since the stream was opened
  static constexpr std::size_t kReadBufferSize = 64 * 1024;
  std::vector<char> m_readBuffer;
  std::size_t m_readAt = 0;
  std::size_t m_readEnd = 0;
  bool m_readFailed = false;

  CEntryChain<modLibNode> m_index;
  const modLibNode* m_cursor = nullptr;

  std::int32_t m_classes[128] = {};

  // State of the indexing pass.
  std::int64_t m_lineStart = 0;
  std::int64_t m_entryStart = 0;
  std::int64_t m_entryLength = 0;
  std::string m_entryName;
  std::int32_t m_kind = -1;
  std::int32_t m_deviceCode = 0;
  bool m_seenDefinition = false;

  bool m_modified = false;
  bool m_readOnly = false;
  modLibHub* m_hub = nullptr;
};
