// A simulation model library file (".lib": the ".MODEL" and ".SUBCKT"
// definitions that the model editor writes), indexed without keeping its
// text: every definition becomes an index entry with its name, the range of
// its text in the file, a device class and a model kind. The text of one
// entry is read from the file on request.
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
#include "schematic/library/entry_chain.h"

// One index entry, in file order.
struct modLibNode {
  modLibNode* next = nullptr;
  std::string name;          // definition name, upper case, never cut
  std::int32_t offset = 0;   // where the entry's text begins
  std::int32_t length = 0;   // bytes of the entry's text
  std::int32_t deviceClass = -1;  // see ModelClassText
  std::int32_t modelKind = 0;     // 0 = none; 1..23 choose a symbol template
};

// The text listing shows for a device class ("D", "Q", ... "unknown").
const char* ModelClassText(int deviceClass);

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

  // The model kind of the first entry of that name (any case); -1 when
  // there is none.
  int getModelKind(const char* name) const;
  // A new text (the caller frees it with free) holding the entry's bytes as
  // they are in the file; null when there is no such entry or it cannot be
  // read.
  char* getModelText(const char* name);
  // The entries in file order: a new text (freed with free) "NAME", or
  // "NAME\tCLASS" with withClass; null past the last entry.
  char* firstModel(int withClass);
  char* nextModel(int withClass);

  // Whether the file could be opened and read when the index was built.
  bool isValid() const { return m_valid; }
  // The first index entry (null for an empty index) and the entry count.
  const modLibNode* firstNode() const { return m_index.head; }
  int count() const { return m_index.count; }
  const CPathName& path() const { return m_path; }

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
  char* listEntry(int withClass) const;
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
  std::int32_t m_deviceClass = -1;
  std::int32_t m_modelKind = 0;
  bool m_seenDefinition = false;
};
