// The open plot windows, ordered by activation (the head is the window
// activated last), with a separate iteration cursor that visits them all,
// and the window counters the letters come from.
#pragma once

#include "common/ptrlist.h"

class PlotWindow;

struct PlotWindowCounters {
  int windowCount = 0;   // plot windows that exist
  int nextLetter = 1;    // letter number of the next window
  int reusedLetter = 0;  // given instead when reuseLetter is set
  int reuseLetter = 0;   // a view that replaces another keeps its letter
  int viewerStarted = 0; // activation reorders the list only once set
};
extern PlotWindowCounters g_plotWindowCounters;

class PlotWindowList {
 public:
  // The iteration cursor on the head, that window current; 0 when no window
  // is open.
  int SelectFirst();
  // The cursor advanced, that window current; 0 at the end.
  int SelectNext();
  // The window at the cursor current; 0 when the cursor is on none.
  int SelectCursor();
  // Every window retitled with its own text (prefixes appear or vanish),
  // then the head current.
  void RetitleAll();

  PlotWindow* Head() const;
  int Count() const { return list.GetCount(); }
  void AddHead(PlotWindow* window);
  // Moves window to the head and the iteration cursor there.
  void MoveToHead(PlotWindow* window);
  // Moves the iteration cursor past window, then takes window off.
  void Remove(PlotWindow* window);

  CPtrDList list;
  CPtrDListCursor cursor;
};
extern PlotWindowList g_plotWindowList;
