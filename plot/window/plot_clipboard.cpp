// The plot windows' clipboard: items, the two texts, delayed rendering and
// the Paste side.
#include "plot/window/plot_clipboard.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "common/ptrlist.h"
#include "platform/window/window.h"
#include "plot/model/digital_trace.h"
#include "plot/model/label_geometry.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"

namespace {

// The items of this process: labels at the front, plots at the end.
CPtrDList& ItemList() {
  // One list for the whole process, built on first use and shared by all owners. It owns the
  // items, but its nodes hold untyped pointers, so whoever removes nodes must delete the items
  // too.
  static CPtrDList list;
  return list;
}

UINT g_viewerFormat = 0, g_dataFormat = 0;

// Deletes the items first and the nodes after, since the loop still needs each node's next.
// Pointers got from Items() or NextPasteItem, and a paste cursor standing on a node, are invalid
// afterwards.
void FreeItems() {
  for (CPtrDListNode* n = ItemList().GetHead(); n; n = n->next) delete static_cast<ClipboardItem*>(n->data);
  ItemList().RemoveAll();
}

// The Plot comes from PlotAlloc and goes back with free, so no destructor runs for it and its
// members have to be released one by one here. A half-built plot is accepted too, as long as
// unused y axis slots are null.
void FreeItemPlot(Plot* plot) {
  if (!plot) return;
  delete plot->xAxis;
  TraceFree(plot->xVariable);
  for (PlotAxis*& y : plot->yAxes) {
    delete y;
    y = nullptr;
  }
  delete plot->digital;
  std::free(plot);
}

// A trace's name in the texts: `label`, else `text` (order given by first).
const char* NameOf(const PlotTrace* t, bool labelFirst) {
  // An empty string counts as no name, so the other text is tried then; null means the trace has
  // neither.
  const char* a = labelFirst ? t->label : t->text;
  const char* b = labelFirst ? t->text : t->label;
  if (a && *a) return a;
  if (b && *b) return b;
  return nullptr;
}

bool HoldsAnalogTrace(const ClipboardItem& item) {
  return item.type == kClipItemPlot && item.plot && item.plot->yAxes[0] && item.plot->yAxes[0]->traceCount > 0;
}

// A field right-aligned to the column width, then a tab ("%*s\t").
void AppendField(std::string* out, int width, const char* text) {
  // Text longer than the column is written in full, never cut; only the alignment of that row
  // suffers.
  const std::size_t n = std::strlen(text);
  if (static_cast<std::size_t>(width) > n) out->append(static_cast<std::size_t>(width) - n, ' ');
  out->append(text).append("\t");
}

// A value of a column ("%*.15g\t"), or blanks where the array has none.
// to_chars with a precision writes what printf's %.15g writes, several
// times faster: tables of millions of values are copied.
void AppendValue(std::string* out, int width, const TraceValueBlock& values, int count, int i) {
  char buf[40];
  char* end = buf;
  // The longest finite result, such as -1.23456789012345e-300, has 22 characters, so buf is large
  // enough. With no value left, end stays at buf and the whole width is filled with blanks, which
  // keeps later columns in place.
  if (values && i < count) end = std::to_chars(buf, buf + sizeof buf, values[i], std::chars_format::general, 15).ptr;
  const std::size_t n = static_cast<std::size_t>(end - buf);
  if (static_cast<std::size_t>(width) > n) out->append(static_cast<std::size_t>(width) - n, ' ');
  out->append(buf, n).push_back('\t');
}

// The last column's tab is dropped, so a row of three columns holds two tabs.
void EndLine(std::string* out) {
  if (!out->empty() && out->back() == '\t') out->pop_back();
  out->append("\r\n");
}

// The value table of one plot item.
void AppendTable(const ClipboardItem& item, std::string* out) {
  const Plot& p = *item.plot;
  const PlotTrace* x = p.xVariable;
  const PlotAxis* y = p.yAxes[0];
  const int count = y ? y->traceCount : 0;
  // Headers: a run of unnamed traces takes the name of the named trace
  // that ends it, numbered from 1 on, the named one included.
  std::vector<std::string> headers(static_cast<std::size_t>(count));
  for (int i = 0; i < count;) {
    // Traces without a name, without a name and named V get V@1, V@2 and V@3. A named trace with
    // no unnamed one before it keeps its plain name.
    int end = i;
    while (end < count && !NameOf(y->traces[end], true)) ++end;
    if (end == i) {
      headers[static_cast<std::size_t>(i)] = NameOf(y->traces[i], true);
      ++i;
      continue;
    }
    // A run at the end without a named trace has no name to take.
    const char* base = end < count ? NameOf(y->traces[end], true) : "";
    // Stops at the last trace when the run has no named end, so the loop cannot write past
    // headers; such a run is headed @1, @2 and so on.
    const int last = end < count ? end : count - 1;
    for (int k = i; k <= last; ++k) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "@%0d", k - i + 1);
      headers[static_cast<std::size_t>(k)] = std::string(base) + buf;
    }
    i = last + 1;
  }
  const char* xName = x ? NameOf(x, true) : nullptr;
  if (!xName) xName = "";
  const int xWidth = std::max<int>(21, static_cast<int>(std::strlen(xName)));
  std::vector<int> widths;
  for (const std::string& h : headers) widths.push_back(std::max<int>(21, static_cast<int>(h.size())));

  AppendField(out, xWidth, xName);
  for (int i = 0; i < count; ++i) AppendField(out, widths[static_cast<std::size_t>(i)], headers[static_cast<std::size_t>(i)].c_str());
  EndLine(out);

  // The x variable alone decides the number of rows: shorter traces are padded with blanks, longer
  // ones cut off. Without an x variable only the header line is written.
  int lines = x ? x->pointCount : 0;
  // Under this mode 1024 points give 513 rows.
  if (lines > 0 && p.xAxis && p.xAxis->xMode == kXModeFourier) lines = lines / 2 + 1;
  // Columns are 21 wide at least, which nearly every value fits: the
  // table's size is known, near enough, before it is written.
  std::size_t lineSize = static_cast<std::size_t>(xWidth) + 2;
  // Each column adds its tab; the x column's 2 covers its own tab and the line end, less the last
  // tab. Three columns of 21 give 23 + 22 + 22 = 67, just what a row takes.
  for (int w : widths) lineSize += static_cast<std::size_t>(w) + 1;
  out->reserve(out->size() + static_cast<std::size_t>(std::max(lines, 0)) * lineSize + 2);
  for (int n = 0; n < lines; ++n) {
    AppendValue(out, xWidth, x->values, x->pointCount, n);
    for (int i = 0; i < count; ++i) {
      const PlotTrace* t = y->traces[i];
      AppendValue(out, widths[static_cast<std::size_t>(i)], t->values, t->pointCount, n);
    }
    EndLine(out);
  }
  // A blank line closes each table and so separates the tables of several plot items.
  out->append("\r\n");
}

// The text in a movable block handed to the clipboard.
int Hand(UINT format, const std::string& text) {
  // One byte more than the text, for the terminating zero that text formats need.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!block) return 0;
  void* at = GlobalLock(block);
  if (!at) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(at, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // After success the system owns the block and it must not be freed here; only a refused block is
  // still ours.
  if (!SetClipboardData(format, block)) {
    GlobalFree(block);
    return 0;
  }
  return 1;
}

std::string TextOf(UINT format) {
  return format == ClipboardOwner::DataFormat() ? ClipboardOwner::DataText() : ClipboardOwner::ViewerText();
}

}  // namespace

ClipboardItem::~ClipboardItem() { FreeItemPlot(plot); }

// --- making items --------------------------------------------------------------------

ClipboardItem* ClipboardLabelItemNew(const PlotLabel& label) {
  // The axes are checked before LabelXAxis and LabelYAxis below hand out references to them.
  if (label.kind < kLabelText || label.kind > kLabelCursorPoint || !LabelAxesExist(label)) return nullptr;
  auto* item = new (std::nothrow) ClipboardItem;
  if (!item) return nullptr;
  const PlotAxis& xa = LabelXAxis(label.plot);
  const PlotAxis& ya = LabelYAxis(label.plot, label.yAxis);
  LabelItem& l = item->label;
  // A label's kind doubles as the item type, which is why comparing with kClipItemLastLabel is
  // enough to tell labels from plots.
  item->type = l.type = label.kind;
  if (label.kind == kLabelText) {
    LabelWorldPointToDevice(label.x, label.y, xa, ya, &l.startX, &l.startY);
    // A std::string must not be assigned from a null pointer, hence the empty text.
    l.text = label.text ? label.text : "";
  } else {
    LabelWorldPointToDevice(label.x1, label.y1, xa, ya, &l.startX, &l.startY);
    LabelWorldPointToDevice(label.x2, label.y2, xa, ya, &l.endX, &l.endY);
    l.groupId = label.groupId;
    l.inclination = label.inclination;
  }
  return item;
}

namespace {

// Plot other is plotIndex itself or shares its x axis.
bool SharesXAxis(const PlotWindowData& w, int plotIndex, int other) {
  // A plot without an x axis shares with nobody but itself, so two such plots do not form a group.
  const Plot* p = w.plots[plotIndex];
  const Plot* q = other >= 0 && other < w.plotCount ? w.plots[other] : nullptr;
  if (!p || !q) return false;
  return other == plotIndex || (p->xAxis && q->xAxis == p->xAxis);
}

}  // namespace

ClipboardItem* ClipboardPlotItemNew(int plotIndex) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex]) return nullptr;
  const Plot& source = *w->plots[plotIndex];
  auto* item = new (std::nothrow) ClipboardItem;
  if (!item) return nullptr;
  item->type = kClipItemPlot;
  Plot* p = static_cast<Plot*>(PlotAlloc(sizeof(Plot)));
  // Attached to the item at once, so that after any later failure the single delete item below
  // also frees what has been built so far.
  item->plot = p;
  bool ok = p != nullptr;
  if (ok) {
    p->xAxis = new (std::nothrow) PlotAxis(nullptr);
    p->yAxes[0] = new (std::nothrow) PlotAxis(nullptr);
    p->yAxisCount = 1;
    p->digital = new (std::nothrow) DigitalArea(nullptr);
    ok = p->xAxis && p->yAxes[0] && p->digital && p->digital->ok();
  }
  if (ok && source.xAxis) {
    p->xAxis->CopyScalars(*source.xAxis);
    p->xAxis->traceCount = 0;
  }
  if (ok && source.xVariable) {
    p->xVariable = TraceCopy(source.xVariable);
    ok = p->xVariable != nullptr;
  }
  // Room for every trace of the plots that share the x axis: the item
  // takes the selected traces of the whole group.
  int slots = 0, digitalSlots = 0;
  for (int k = 0; k < w->plotCount; ++k) {
    if (!SharesXAxis(*w, plotIndex, k)) continue;
    const Plot& member = *w->plots[k];
    for (int j = 0; j < member.yAxisCount && j < kMaxYAxes; ++j)
      if (member.yAxes[j]) slots += member.yAxes[j]->traceCount;
    if (member.digital) digitalSlots += member.digital->traceCount;
  }
  if (ok) {
    // At least one slot, so that a null result can only mean that storage ran out, not that zero
    // bytes were asked for.
    slots = std::max(slots, 1);
    p->yAxes[0]->traces = static_cast<PlotTrace**>(PlotAlloc(sizeof(PlotTrace*) * static_cast<std::size_t>(slots)));
    p->yAxes[0]->traceSlots = p->yAxes[0]->traces ? slots : 0;
    ok = p->yAxes[0]->traces != nullptr;
  }
  // The digital area brings slots of its own, replaced only when too few. The old array is freed
  // once the new one exists, and nothing needs copying because no trace has been added yet.
  if (ok && digitalSlots > p->digital->traceSlots) {
    auto* more = static_cast<DigitalTrace**>(PlotAlloc(sizeof(DigitalTrace*) * static_cast<std::size_t>(digitalSlots)));
    ok = more != nullptr;
    if (ok) {
      std::free(p->digital->traces);
      p->digital->traces = more;
      p->digital->traceSlots = digitalSlots;
    }
  }
  if (!ok) {
    delete item;
    return nullptr;
  }
  return item;
}

// plotIndex names the plot the trace comes from, which may be any member of the item's group. Each
// refusal returns before the item is changed.
int ClipboardPlotItemAddTrace(ClipboardItem* item, int plotIndex, int axis, int index) {
  PlotWindowData* w = CurrentPlotData();
  if (!item || item->type != kClipItemPlot || !item->plot || !w || plotIndex < 0 || plotIndex >= w->plotCount ||
      !w->plots[plotIndex])
    return 0;
  const Plot& source = *w->plots[plotIndex];
  Plot& p = *item->plot;
  if (axis == 3) {
    DigitalArea& d = *p.digital;
    // A full array refuses the trace instead of growing: ClipboardPlotItemNew has sized it for the
    // whole group.
    if (!source.digital || index < 0 || index >= source.digital->traceCount || d.traceCount >= d.traceSlots) return 0;
    DigitalTrace* copy = DigitalTraceCopy(source.digital->traces[index]);
    if (!copy) return 0;
    d.traces[d.traceCount++] = copy;
  } else {
    PlotAxis& y = *p.yAxes[0];
    if (axis < 0 || axis >= source.yAxisCount || axis >= kMaxYAxes || !source.yAxes[axis] || index < 0 ||
        index >= source.yAxes[axis]->traceCount || y.traceCount >= y.traceSlots)
      return 0;
    PlotTrace* copy = TraceCopy(source.yAxes[axis]->traces[index]);
    if (!copy) return 0;
    y.traces[y.traceCount++] = copy;
  }
  // Recorded only once the copy is stored, so the three source lists and traceCount keep the same
  // length, one entry per copied trace.
  item->sourcePlot.push_back(plotIndex);
  item->sourceAxis.push_back(axis);
  item->sourceIndex.push_back(index);
  ++item->traceCount;
  return 1;
}

// --- the owner -----------------------------------------------------------------------

ClipboardOwner::ClipboardOwner(HWND window) : window_(window) {
  if (!g_viewerFormat) {
    g_viewerFormat = CF_DSPTEXT;
    g_dataFormat = CF_TEXT;
  }
}

// Frees the list of the whole process, including items that were added through another owner.
ClipboardOwner::~ClipboardOwner() { FreeItems(); }

UINT ClipboardOwner::ViewerFormat() { return g_viewerFormat ? g_viewerFormat : CF_DSPTEXT; }
UINT ClipboardOwner::DataFormat() { return g_dataFormat ? g_dataFormat : CF_TEXT; }

int ClipboardOwner::BeginCopy() {
  if (!OpenClipboard(window_)) return 0;
  // Makes window_ the clipboard's owner, which delayed rendering depends on. The clipboard stays
  // open after a return of 1, so EndCopy must follow to close it.
  EmptyClipboard();
  FreeItems();
  renderPending_ = false;
  return 1;
}

void ClipboardOwner::AddItem(ClipboardItem* item) {
  if (!item) return;
  // Front insertion reverses the order in which labels are added. Having all labels before the
  // first plot is what NextPasteItem relies on.
  if (item->type <= kClipItemLastLabel)
    ItemList().AddHead(item);
  else
    ItemList().AddTail(item);
}

int ClipboardOwner::EndCopy() {
  bool analog = false;
  for (const ClipboardItem* item : Items()) analog = analog || HoldsAnalogTrace(*item);
  // Pending before the formats are announced: the screen's clipboard may
  // ask for the text while the clipboard closes.
  renderPending_ = true;
  windowData_ = CurrentPlotData();
  // A null handle only promises the format; the text is built when the system asks window_ for it,
  // so large tables cost nothing until they are pasted.
  if (analog) SetClipboardData(DataFormat(), nullptr);
  SetClipboardData(ViewerFormat(), nullptr);
  CloseClipboard();
  return 1;
}

// The program asking for the data already has the clipboard open during WM_RENDERFORMAT, so it
// must not be opened here.
int ClipboardOwner::Render(UINT format) {
  if (format != ViewerFormat() && format != DataFormat()) return 0;
  renderPending_ = false;
  return Hand(format, TextOf(format));
}

int ClipboardOwner::RenderAll() {
  // Unlike Render, this has to open the clipboard itself, as WM_RENDERALLFORMATS requires. If the
  // display text cannot be handed over, the table is not tried.
  if (!OpenClipboard(window_)) return 0;
  int ok = Hand(ViewerFormat(), ViewerText());
  bool analog = false;
  for (const ClipboardItem* item : Items()) analog = analog || HoldsAnalogTrace(*item);
  if (ok && analog) ok = Hand(DataFormat(), DataText());
  renderPending_ = false;
  CloseClipboard();
  return ok;
}

void ClipboardOwner::Clear() {
  FreeItems();
  renderPending_ = false;
}

// Two labels and a plot give label, label, text item, null; labels alone give no text item. The
// caller must not delete the result: it belongs to the list or is pasteText_, which a later call
// may overwrite.
ClipboardItem* ClipboardOwner::NextPasteItem(ClipboardPasteCursor* cursor, UINT format) {
  if (!cursor->started) {
    cursor->node = ItemList().GetHead();
    cursor->started = true;
  }
  if (!cursor->node) {
    *cursor = ClipboardPasteCursor();
    return nullptr;
  }
  auto* item = static_cast<ClipboardItem*>(cursor->node->data);
  if (item->type <= kClipItemLastLabel) {
    cursor->node = cursor->node->next;
    return item;
  }
  // A plot item: the whole text once, and that is the end.
  pasteText_.type = kClipItemText;
  pasteText_.text = TextOf(format);
  // started stays true, so the next call finds no node, returns null and resets the cursor for a
  // new round.
  cursor->node = nullptr;
  return &pasteText_;
}

// The vector is a fresh copy, but its pointers are borrowed and last only until the items are
// freed.
std::vector<const ClipboardItem*> ClipboardOwner::Items() {
  std::vector<const ClipboardItem*> all;
  for (CPtrDListNode* n = ItemList().GetHead(); n; n = n->next) all.push_back(static_cast<ClipboardItem*>(n->data));
  return all;
}

std::string ClipboardOwner::ViewerText() {
  std::string out;
  // Labels come out before any trace line. For traces the order of names is text first here, while
  // the table headers prefer the label; traces without a name are left out.
  for (const ClipboardItem* item : Items())
    if (item->type <= kClipItemLastLabel) LabelToText(item->label, &out);
  for (const ClipboardItem* item : Items()) {
    if (item->type != kClipItemPlot || !item->plot) continue;
    const Plot& p = *item->plot;
    for (int i = 0; p.yAxes[0] && i < p.yAxes[0]->traceCount; ++i)
      if (const char* name = NameOf(p.yAxes[0]->traces[i], false)) out.append("trace ").append(name).append("\n");
    for (int i = 0; p.digital && i < p.digital->traceCount; ++i) {
      const char* definition = p.digital->traces[i]->definition;
      if (definition && *definition) out.append("trace ").append(definition).append("\n");
    }
  }
  return out;
}

std::string ClipboardOwner::DataText() {
  std::string out;
  int written = 0;
  for (const ClipboardItem* item : Items()) {
    // Plot items beyond the limit are skipped silently. One with only digital traces still counts
    // and yields a table with just the x column.
    if (item->type != kClipItemPlot || !item->plot || written == kClipMaxPlotItems) continue;
    AppendTable(*item, &out);
    ++written;
  }
  return out;
}

// --- copy and paste ------------------------------------------------------------------

int ClipboardCopySelection(ClipboardOwner* owner) {
  PlotWindowData* w = CurrentPlotData();
  // BeginCopy comes last in the test, so the clipboard is not emptied unless there is an owner and
  // a window. From here on each path must reach EndCopy.
  if (!owner || !w || !owner->BeginCopy()) return -1;
  int count = 0;
  // Oldest first, so that the front insertion puts the newest first.
  std::vector<PlotLabel*> labels;
  for (PlotLabel* l = w->labels; l; l = l->next) labels.push_back(l);
  // A list C, B, A is added as A, B, C, and AddHead turns that back into C, B, A.
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    PlotLabel* l = *it;
    // A polyline is selected through the first record of its run.
    const bool selected =
        l->kind == kLabelPolyline ? PolylineRunFirst(l)->selected != 0 : l->selected != 0;
    if (!selected) continue;
    if (ClipboardItem* item = ClipboardLabelItemNew(*l)) {
      owner->AddItem(item);
      ++count;
    }
  }
  // One plot item per group of plots that share an x axis, made at the
  // group's first plot: its table has one x column for all the selected
  // traces of the group, in plot order.
  for (int i = 0; i < w->plotCount; ++i) {
    if (!w->plots[i]) continue;
    bool later = false;
    // True when a plot with a smaller index has already dealt with this group. If plots 0 and 2
    // share an axis, 0 collects both, 1 makes its own item and 2 is skipped.
    for (int k = 0; k < i && !later; ++k) later = SharesXAxis(*w, i, k);
    if (later) continue;
    ClipboardItem* item = nullptr;
    for (int g = i; g < w->plotCount; ++g) {
      if (!SharesXAxis(*w, i, g)) continue;
      const Plot* p = w->plots[g];
      // The item is made at the first selected trace, so groups without a selection allocate
      // nothing. It is built for plot i, while g tells where the trace comes from.
      auto add = [&](int axis, int index) {
        if (!item) item = ClipboardPlotItemNew(i);
        if (item) ClipboardPlotItemAddTrace(item, g, axis, index);
      };
      for (int j = 0; j < p->yAxisCount && j < kMaxYAxes; ++j)
        for (int t = 0; p->yAxes[j] && t < p->yAxes[j]->traceCount; ++t)
          if (p->yAxes[j]->traces[t]->selected) add(j, t);
      for (int t = 0; p->digital && t < p->digital->traceCount; ++t)
        if (p->digital->traces[t]->selected) add(3, t);
    }
    // AddItem takes ownership; an item that received no trace is deleted here instead, and
    // deleting null does nothing.
    if (item && item->traceCount > 0) {
      owner->AddItem(item);
      ++count;
    } else {
      delete item;
    }
  }
  owner->EndCopy();
  return count;
}

// Walks the text line by line and appends to both lists without clearing them. A null text adds
// nothing, and the last line needs no line feed.
void ClipboardPasteScan(const char* text, std::vector<LabelItem>* labels, std::vector<std::string>* traceNames) {
  const char* at = text;
  while (at && *at) {
    const char* end = std::strchr(at, '\n');
    const char* next = end ? end + 1 : at + std::strlen(at);
    std::string line(at, static_cast<std::size_t>(next - at));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (strncasecmp(line.c_str(), "BEGIN LABEL", 11) == 0) {
      // The block up to its "END LABEL" line (or the end of the text).
      const char* blockEnd = next;
      // blockEnd moves past the END LABEL line, so that line is part of the block. Without one,
      // the block swallows the rest of the text.
      while (*blockEnd) {
        const char* e = std::strchr(blockEnd, '\n');
        const char* after = e ? e + 1 : blockEnd + std::strlen(blockEnd);
        const bool last = strncasecmp(blockEnd, "END LABEL", 9) == 0;
        blockEnd = after;
        if (last) break;
      }
      const std::string block(at, static_cast<std::size_t>(blockEnd - at));
      LabelItem item;
      if (LabelFromText(block.c_str(), &item)) labels->push_back(item);
      // Jumps over the whole block even when it could not be read, so a line inside it that starts
      // with TRACE is not taken for a trace name.
      at = blockEnd;
      continue;
    }
    // "trace  V(1)" gives V(1). No blank is required after the word, and a line with nothing
    // behind it adds no name.
    if (strncasecmp(line.c_str(), "TRACE", 5) == 0) {
      std::size_t from = 5;
      while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
      if (from < line.size()) traceNames->push_back(line.substr(from));
    }
    at = next;
  }
}
