// The symbol index file in which generated symbols are kept: symbol texts
// after an index of "symloc" lines, in the layout the library file reader
// reads as a symbol library:
//
//   *version 8.0 0
//   @index
//   symloc <name> <offset> <length>      one per symbol, in list order
//   <the symbol texts back to back, offsets counted from the first one>
//
// The index is kept in memory, a text is loaded only when asked for, new
// texts are held in memory, and a save writes the whole file anew into a
// temporary file beside it that then replaces it. The file is open only
// during an operation.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "schematic/modelfiles/entry_chain.h"

class CPathName;

class ptSymLib {
 public:
  // Stores the path and opens it (Open).
  explicit ptSymLib(const CPathName& path);
  ~ptSymLib();
  ptSymLib(const ptSymLib&) = delete;
  ptSymLib& operator=(const ptSymLib&) = delete;

  // Empties the list; a missing file is created holding only the version
  // line, an existing one has its index read. The state is then 0, or -1
  // when the file cannot be created or opened (warning 805) or its header
  // or index is not one this class writes: every operation then fails.
  void Open();
  // 1 when an entry has the name (any case); 0 otherwise or in state -1.
  int Contains(const char* name) const;
  // The entry names in order; null past the last and in state -1.
  const char* FirstName();
  const char* NextName();
  // The entry's text, loaded when needed (owned by the entry); null when
  // there is no such entry, the state is -1 or the file cannot be read.
  const char* GetText(const char* name);
  // Appends an entry with copies of the text and the second name (which may
  // be null): 0; -1 in state -1, when the name is taken (any case) or when
  // the text does not begin with "*symbol".
  int Add(const char* name, const char* secondName, const char* text);
  // Takes the entry out, the offsets of the entries after it moving down by
  // its length: 0; -1 in state -1 or without such an entry.
  int Remove(const char* name);
  // Writes the file anew and reads its index again: 0, or -1 (nothing is
  // done in state -1; the library is left as it was on every failure).
  int Save();

  int GetState() const { return m_state; }
  const std::string& GetFullPath() const { return m_fullPath; }

 private:
  struct Node {
    Node* next = nullptr;
    std::string name;
    std::int32_t offset = 0;  // from the start of the first text
    std::int32_t length = 0;  // bytes
    std::string rest;         // what followed the length on its index line
    std::int64_t position = -1;  // file position of the text; -1 when none
    bool loaded = false;
    std::string text;
    std::string secondName;
  };

  // Reads the header and index from the open stream: 0 or -1.
  int ReadIndex();
  void FreeNodes();
  Node* Find(const char* name) const;
  void CloseStream();
  // Writes the version line, the index and the texts to out: true when
  // every write succeeded.
  bool WriteTo(std::FILE* out);

  std::string m_path;
  std::string m_fullPath;
  std::string m_fileName;
  CEntryChain<Node> m_entries;
  std::int64_t m_textStart = 0;
  std::FILE* m_stream = nullptr;
  Node* m_cursor = nullptr;
  int m_state = 0;
};
