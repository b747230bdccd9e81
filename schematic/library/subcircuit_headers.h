// The subcircuit headers of a simulation model library: the ".subckt" line
// of every definition with its "+" continuation lines, the names of the
// subcircuits that the definitions call, and a cursor that answers questions
// about one header (name, pins, optional pins) and walks the headers grouped
// by identical pin lists. The part and symbol wizards list and pick
// subcircuits through them.
//
// A header's words are separated by blanks, tabs and line ends: ".subckt",
// the name, then the pins up to "PARAMS:" or "TEXT:" (any case); the word
// "OPTIONAL:" among them separates the required pins from the optional ones.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "common/pathname.h"
#include "common/ptrlist.h"

class CManagedFile;

class subcktLib {
 public:
  // Keeps the path and scans the library; a file that cannot be read
  // leaves the lists empty.
  explicit subcktLib(const CPathName& path);
  // Empties the selection (its headers are not freed there) and frees every
  // header and called name.
  ~subcktLib();
  subcktLib(const subcktLib&) = delete;
  subcktLib& operator=(const subcktLib&) = delete;

  // Fills headers and calledNames from the library file.
  void scan();
  // Takes one definition whose ".subckt" line is in line (a buffer of size
  // bytes): its header is appended, the subcircuits its "X" lines call are
  // noted. Answers line, which then holds the last line read ("" at the end
  // of the file); null when reader or line is missing or size is below 1.
  char* readSubckt(CManagedFile* reader, char* line, int size);

  // For every header whose name equals an entry of names (C texts, any
  // case), appends it to out unless out already holds a header of exactly
  // that name.
  void selectWith(CPtrDList& names, CPtrDList& out);
  // The selection made of every header whose name equals no entry of names
  // (any case).
  CPtrDList& selectWithout(CPtrDList& names);

  CPtrDList headers;      // char*, owned, in file order
  CPtrDList calledNames;  // char*, owned, distinct without regard to case
  CPtrDList selection;    // char* into headers
  CPathName path;
};

// The model-name lists of the wizards are the subcircuit headers.
using CModelList = subcktLib;

// A cursor over a list of header texts (a subcktLib's headers, or a list of
// the same header pointers). Each question reads the header under the
// cursor; with none there, counts are 0 and texts empty.
class subcktIter : public CPtrDListIter {
 public:
  explicit subcktIter(CPtrDList& list) : CPtrDListIter(list), m_list(&list) {}

  // Moves the cursor to the first header whose name equals name exactly
  // (case counts) and answers its text; null with the cursor past the end.
  // A header without a name never matches.
  const char* findByName(const char* name);
  // The name, cut to size - 1 characters; "" when none or size is below 2.
  char* getName(char* buffer, int size) const;
  int pinCount() const;
  int optionalPinCount() const;
  // The pins joined by single blanks; with markOptional every pin after
  // "OPTIONAL:" carries a leading ">".
  CString pinList(int markOptional) const;
  // The smallest pin count of at least n (n below 1 counts as 1) among the
  // headers of the list, 0 when none; the cursor does not move.
  int smallestPinCountFrom(int n);
  // The first group: its pin count, with the cursor on its first header;
  // 0 (cursor unchanged) when no header has pins.
  int firstGroup();
  // The next header of the current header's pin list: its pin count, else
  // 0 with the cursor where it was.
  int nextSamePins();
  // The first header of the next group (rising pin count, groups of one
  // count in the order their pin list first occurs): its pin count, 0 when
  // there is none.
  int nextGroup(int n);

 private:
  // One header of the list as the group walk reads it: its pin count, its
  // pins joined by blanks, and the index of the first header of the list
  // with the same pins. Parsed once for a walk (again when the list
  // changed its length or ends), so that a walk over many headers stays
  // linear per step.
  struct Row {
    CPtrDListNode* node;
    int count;
    std::string pins;
    int firstOfPins;
  };
  const std::vector<Row>& rows();
  int rowIndex(CPtrDListNode* node);
  const char* current() const;
  // Places the cursor on node (null: not positioned).
  void moveTo(CPtrDListNode* node);
  CPtrDList* m_list;
  std::vector<Row> m_rows;
  std::unordered_map<const CPtrDListNode*, int> m_rowOf;
};
