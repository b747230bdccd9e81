// A plain list box child window of the window layer (the part window's
// panes): made with the next control id of the program, from 53249 on.
#pragma once

#include "platform/window/wintypes_ui.h"

struct DlgListEntry;

class wlListBox {
 public:
  // The first control id a list box gets; each one made takes the next.
  static constexpr int kFirstControlId = 53249;

  wlListBox() = default;
  // The window goes with its parent; destroy() ends it earlier.
  ~wlListBox() = default;
  wlListBox(const wlListBox&) = delete;
  wlListBox& operator=(const wlListBox&) = delete;

  // A "LISTBOX" child of parent with style plus the child and
  // clip-siblings styles, no title, the next control id; FALSE when the
  // window cannot be made (the id is used up all the same).
  BOOL create(DWORD style, HWND parent, int x, int y, int width, int height);
  // Only while the window exists.
  void destroy();

  HWND handle() const { return m_window; }
  HWND parent() const { return m_parent; }
  int controlId() const { return m_id; }

  void setFocus();
  void show(int showCmd);
  // Moved and repainted.
  void move(int x, int y, int width, int height);

  int currentSelection() const;
  // The line selected, or -1 when index is out of range (no line is then
  // selected).
  int setCurrentSelection(int index);
  // The selected line into buf: its length, -1 when no line is selected.
  int selectedText(char* buf) const;
  // Line index into buf: its length, -1 for a bad index.
  int lineText(int index, char* buf) const;
  // Selects the first line that starts with text: its index, -1 when none.
  int selectStartingWith(const char* text);
  // One line of a multiple-selection list box selected or not.
  BOOL selectLine(int index);
  BOOL unselectLine(int index);
  // The indexes of the selected lines (at most max) into lines: how many.
  int selectedLines(int* lines, int max) const;
  // Reset, then the entries' texts (the enabled ones only when asked): 1,
  // or 0 when an add failed.
  int fill(const DlgListEntry* entries, int count, int onlyEnabled);
  // The new line's index; negative when it could not be added.
  int add(const char* text);
  // The lines left; negative for a bad index.
  int remove(int index);
  // The stops in dialog units; the window is redrawn without erasing.
  BOOL setTabStops(int count, const int* stops);

 private:
  HWND m_parent = nullptr;
  HWND m_window = nullptr;
  int m_id = 0;
};
