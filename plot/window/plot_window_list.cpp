// The list of open plot windows and the window counters.
#include "plot/window/plot_window_list.h"

#include "plot/window/plot_window.h"

// Keeps the open plot windows as untyped pointers in one CPtrDList and casts them back on the way
// out. SelectFirst and SelectNext share the member cursor, so MoveToHead sends a walk in progress
// back to the head. RetitleAll walks with a local node instead.
PlotWindowCounters g_plotWindowCounters;
PlotWindowList g_plotWindowList;

namespace {
PlotWindow* At(const CPtrDListCursor& c) { return c.node ? static_cast<PlotWindow*>(c.node->data) : nullptr; }
}  // namespace

PlotWindow* PlotWindowList::Head() const {
  return list.GetHead() ? static_cast<PlotWindow*>(list.GetHead()->data) : nullptr;
}

void PlotWindowList::AddHead(PlotWindow* window) { list.AddHead(window); }

void PlotWindowList::MoveToHead(PlotWindow* window) {
  CPtrDListCursor c;
  if (!list.Find(window, c.node)) return;
  list.MoveToHead(c);
  cursor.node = list.GetHead();
}

void PlotWindowList::Remove(PlotWindow* window) {
  CPtrDListCursor c;
  if (!list.Find(window, c.node)) return;
  // Has to come before RemoveAt, while the node can still be read. Afterwards the cursor already
  // stands on the successor: SelectCursor visits it, SelectNext would step over it.
  if (cursor.node == c.node) cursor.node = c.node->next;
  list.RemoveAt(c);
}

int PlotWindowList::SelectFirst() {
  cursor.node = list.GetHead();
  return SelectCursor();
}

int PlotWindowList::SelectNext() {
  if (!cursor.node) return 0;
  cursor.node = cursor.node->next;
  return SelectCursor();
}

int PlotWindowList::SelectCursor() {
  PlotWindow* w = At(cursor);
  if (!w) return 0;
  w->MakeRecordsCurrent();
  return 1;
}

void PlotWindowList::RetitleAll() {
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) {
    auto* w = static_cast<PlotWindow*>(n->data);
    w->SetTitle(w->titleText, 0);
  }
  if (PlotWindow* head = Head()) head->MakeRecordsCurrent();
}
