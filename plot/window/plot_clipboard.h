// The clipboard of the plot windows: the copied items (labels, and plots
// holding copies of the selected traces) of this process, the owner that
// puts them on the system clipboard for delayed rendering in two formats
// (display text 129 with label blocks and trace lines; plain text 1 with a
// tab-separated table of trace values), the enumeration that Paste walks,
// and the scanner that takes labels and trace names out of a display text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/model/label_text.h"
#include "platform/window/wintypes_ui.h"

struct Plot;
struct PlotLabel;
struct CPtrDListNode;
struct PlotWindowData;

// Item types besides the label kinds 1 .. 9.
constexpr std::int32_t kClipItemPlot = 19;
constexpr std::int32_t kClipItemText = 20;
// Items of this type or below are labels.
constexpr std::int32_t kClipItemLastLabel = 18;
// Plot items written into the value table at most.
constexpr int kClipMaxPlotItems = 20;

// One copied item. Labels (types 1 .. 9) hold `label`; a plot item holds a
// plot of its own with copies of the copied traces (analog ones on its only
// y axis, digital ones in its digital part) and, per copied trace in copy
// order, its source plot, axis (3: digital) and index; the text item holds
// a display text for Paste.
struct ClipboardItem {
  ClipboardItem() = default;
  ~ClipboardItem();
  ClipboardItem(const ClipboardItem&) = delete;
  ClipboardItem& operator=(const ClipboardItem&) = delete;

  std::int32_t type = 0;
  LabelItem label;
  std::int32_t traceCount = 0;
  std::vector<std::int32_t> sourcePlot, sourceAxis, sourceIndex;
  Plot* plot = nullptr;  // owned
  std::string text;
};

// A label item for a label of the current window (points in device terms,
// device rounded); null for a kind that is not copied (point marks).
ClipboardItem* ClipboardLabelItemNew(const PlotLabel& label);
// A plot item for plot plotIndex of the current window and the plots that
// share its x axis: its x axis scalars and x variable copied, room for the
// traces of the whole group, no traces yet; null when no storage is left.
ClipboardItem* ClipboardPlotItemNew(int plotIndex);
// Adds a copy of a trace of the item's source plot (axis 0 .. 2, or 3 for
// the digital part); 0 when there is no such trace or no storage.
int ClipboardPlotItemAddTrace(ClipboardItem* item, int plotIndex, int axis, int index);

// Where Paste stands in the items.
struct ClipboardPasteCursor {
  CPtrDListNode* node = nullptr;
  bool started = false;
};

class ClipboardOwner {
 public:
  // The first owner sets the two format numbers.
  explicit ClipboardOwner(HWND window);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  static UINT ViewerFormat();  // display text, 129
  static UINT DataFormat();    // plain text, 1

  // Opens and empties the clipboard, frees all items; 1, or 0 when the
  // clipboard cannot be opened.
  int BeginCopy();
  // Takes item over: labels at the front, others at the end.
  void AddItem(ClipboardItem* item);
  // Announces the formats (the data format only when a plot item holds an
  // analog trace) and closes the clipboard; remembers the current window.
  int EndCopy();
  // Renders one format into the clipboard (WM_RENDERFORMAT); 0 when no
  // memory block can be had.
  int Render(UINT format);
  // Renders both formats before the owner goes (WM_RENDERALLFORMATS); 0
  // when the clipboard cannot be opened or a block cannot be had.
  int RenderAll();
  // Frees all items (WM_DESTROYCLIPBOARD).
  void Clear();
  // For Paste: the label items in turn, then at the first plot item a text
  // item with the whole text of format; null at the end (the cursor is
  // reset then).
  ClipboardItem* NextPasteItem(ClipboardPasteCursor* cursor, UINT format);

  // The texts of the items.
  static std::string ViewerText();
  static std::string DataText();
  // The items, in list order.
  static std::vector<const ClipboardItem*> Items();

  bool renderPending() const { return renderPending_; }
  // The window current at the last EndCopy.
  PlotWindowData* copiedFrom() const { return windowData_; }

 private:
  HWND window_;
  bool renderPending_ = false;
  PlotWindowData* windowData_ = nullptr;
  ClipboardItem pasteText_;
};

// Copies the selection of the current window into owner's items: every
// selected label (a polyline with all its segments), oldest first, and for
// each group of plots that share an x axis and hold selected traces one
// plot item with the selected traces of all its plots. Opens, fills and closes
// the clipboard; the number of items, or -1 when the clipboard could not
// be opened.
int ClipboardCopySelection(ClipboardOwner* owner);

// What Paste takes out of a display text: each "BEGIN LABEL" block up to
// its "END LABEL" line read with LabelFromText (blocks of unknown kinds
// skipped), and the rest of each line that begins with "TRACE" (any case).
void ClipboardPasteScan(const char* text, std::vector<LabelItem>* labels, std::vector<std::string>* traceNames);
