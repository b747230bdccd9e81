// The cursor read-out: the small window (the viewer's tool window "Zovad
// Cursor", in the caption and class the program's host gives) that exists
// while at least one plot window has its measurement cursors on. It holds
// one block of three lines per such window (cursor 1, cursor 2, their
// difference), each line with an x text, a y text and a digital value text
// and a line mode that says which of them it shows. The plot windows fill
// the entries as their cursors move; this module lays the blocks out,
// keeps the window anchored at its bottom-right corner (remembered in the
// ini keys "cursorright" and "cursorbottom"), draws it, toggles a block's
// frozen state on a click, and writes the cursor text file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"
#include "plot/model/plot_host.h"

class CDisplayOptions;
class PlotFont;
class PlotWindow;

// Line modes: 0 x and y, 1 x and digital value, 2 x, y and digital value.
struct CursorReadoutEntry {
  std::string xText[3];
  std::string yText[3];
  std::string valueText[3];
  char name[3][4] = {};  // "A1 ", "A2 ", "dif"
  std::string line[3];   // the formatted lines, padded with blanks
  int lineMode[3] = {};
  int differenceValid = 1;
  PlotWindow* owner = nullptr;
  int top = 0;     // client y of the first line
  int width = 0;   // widest line in pixels
  int height = 0;  // the three line heights
};

class CursorReadoutWindow {
 public:
  // Makes the object and its window, owned by parent (the main window),
  // with the ini keys and digits of options (null: their defaults), in the
  // program's look. When the window cannot be made a task-modal error box
  // says so; the object is answered all the same, without a window, and
  // keeps its entries.
  static CursorReadoutWindow* Create(HWND parent, CDisplayOptions* options, const CursorReadoutLook& look = {});
  // Stores the window's bottom-right corner in the ini keys, frees the
  // entries and destroys the window.
  ~CursorReadoutWindow();
  CursorReadoutWindow(const CursorReadoutWindow&) = delete;
  CursorReadoutWindow& operator=(const CursorReadoutWindow&) = delete;

  // Appends the entry of owner: all line modes kind, names from the
  // window's letters prefix. true when it was made.
  bool AddEntry(int kind, const char* prefix, PlotWindow* owner);
  // Removes owner's entry and, when entries remain, lays the window out
  // and draws them (the caller deletes the read-out when none is left).
  void RemoveEntry(PlotWindow* owner);
  // Makes owner's entry current; null when it has none.
  CursorReadoutEntry* SelectEntry(PlotWindow* owner);
  // Line modes of the two cursors' lines on the current entry; the
  // difference line takes mode1 when differenceValid, else 1 when either
  // mode is 1, else 0.
  void SetLineModes(int mode1, int mode2, int differenceValid);
  // The three texts of line 0, 1 or 2 of the current entry (the x and y
  // texts hold at most 29 characters, the value text 32; longer ones are
  // cut). The value column widens to the value text, to at most 32.
  void SetTexts(int line, const char* x, const char* y, const char* value);
  // Copies a line's texts of the current entry out; 0.
  int GetTexts(int line, std::string* x, std::string* y, std::string* value) const;
  // Takes the window's place on the screen again (the user may have moved
  // it), lays it out and draws the current entry (all without one).
  void Refresh();
  // Draws every entry's lines on dc.
  void DrawAll(HDC dc);
  // Writes every entry's three lines, trailing blanks, tabs and newlines
  // removed, each followed by a newline; false when the file reports a
  // write error.
  bool WriteToFile(std::FILE* file);

  // The window's messages: paint formats and draws every entry; a left
  // press at client y toggles the frozen state of each block it falls in.
  void OnPaint();
  void OnLeftButtonDown(int y);
  // Formats an entry's lines and measures them.
  void FormatEntry(CursorReadoutEntry& entry);
  // Places the blocks and fits the window to them at its anchor.
  void Layout();

  std::vector<std::unique_ptr<CursorReadoutEntry>> entries;  // in the order the windows turned cursors on
  CursorReadoutEntry* currentEntry = nullptr;
  int entryCount = 0;          // entries ever added
  int charWidth = 0;
  int lineHeight = 0;
  int valueColumnWidth = 9;    // grows with the value texts, to at most 32
  int blockGap = 0;            // lineHeight / 2
  int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;  // window rect less client rect
  RECT rect{};                 // the client area on the screen; right and bottom are the anchor
  HWND hwnd = nullptr;

 private:
  CursorReadoutWindow() = default;
  void DrawEntry(HDC dc, const CursorReadoutEntry& entry);
  int Digits() const;

  CDisplayOptions* options_ = nullptr;
  PlotFont* font_ = nullptr;
  bool windowSizes_ = false;  // CursorReadoutLook::windowSizes
};

// The read-out of the process, null while no window has its cursors on.
extern CursorReadoutWindow* g_cursorReadout;
