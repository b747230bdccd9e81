// The entries of the cursor read-out: one block of three lines per plot
// window whose cursors are on (cursor 1, cursor 2, their difference), each
// line with an x text, a y text and a digital value text, and the line
// modes that say which of them the line shows. The plot windows fill the
// entries as their cursors move; the tool window titled "Zovad Cursor"
// that shows them is built on this record.
#pragma once

#include <memory>
#include <string>
#include <vector>

class PlotWindow;

// Line modes: 0 x and y, 1 x and digital value, 2 x, y and digital value.
struct CursorReadoutEntry {
  std::string xText[3];
  std::string yText[3];
  std::string valueText[3];
  char name[3][4] = {};  // "A1 ", "A2 ", "dif"
  int lineMode[3] = {};
  int differenceValid = 1;
  PlotWindow* owner = nullptr;
};

class CursorReadoutWindow {
 public:
  // Appends the entry of owner: all line modes kind, names from the
  // window's letters prefix. true when it was made.
  bool AddEntry(int kind, const char* prefix, PlotWindow* owner);
  // Removes owner's entry (the caller deletes the read-out when none is
  // left).
  void RemoveEntry(PlotWindow* owner);
  // Makes owner's entry current; null when it has none.
  CursorReadoutEntry* SelectEntry(PlotWindow* owner);
  // Line modes of the two cursors' lines on the current entry; the
  // difference line takes mode1 when differenceValid, else 1 when either
  // mode is 1, else 0.
  void SetLineModes(int mode1, int mode2, int differenceValid);
  // The three texts of line 0, 1 or 2 of the current entry (the x and y
  // texts hold at most 29 characters, the value text 32).
  void SetTexts(int line, const char* x, const char* y, const char* value);
  void GetTexts(int line, std::string* x, std::string* y, std::string* value) const;

  std::vector<std::unique_ptr<CursorReadoutEntry>> entries;  // in the order the windows turned cursors on
  CursorReadoutEntry* currentEntry = nullptr;
  int entryCount = 0;          // entries ever added
  int valueColumnWidth = 9;    // grows with the value texts, to at most 32
};

// The read-out of the process, null while no window has its cursors on.
extern CursorReadoutWindow* g_cursorReadout;
