// Printing plot windows: the page set-up, the job's windows, and a page.
#include "plot/window/page_printer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/ptrlist.h"
#include "common/suiteini.h"
#include "platform/kernel/clock.h"
#include "plot/commands/command_file.h"
#include "plot/commands/text_out_file.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/texts/page_texts.h"
#include "plot/window/cursor_readout.h"
#include "plot/window/plot_redraw.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/window_layout.h"

// Keeps a program's page set-up in the suite ini file and prints plot windows, one or several to a
// page. Constructing a PagePrinter loads the settings and publishes it in g_pagePrinter;
// BeginPrint fixes the windows and page count, PrintPage draws one page by number, and EndPrint
// drops the list. Within a page the order matters: expanded codes give the header and footer
// heights, the cursor block takes its share of what is left, and the cells divide the rest. A
// window is drawn by the normal redraw with its device rectangle moved to its cell, then gets its
// screen layout back.
PagePrinter* g_pagePrinter = nullptr;

namespace {

constexpr int kPageEdge = 10;  // device units of the printable area left unused

// The keys of the header and footer parts with their defaults, in the order
// of the members they fill (left, centre, right of the header, then of the
// footer).
struct TextKey {
  const char* key;
  std::string PagePrinter::*member;
};
// The index here is also the part number of PageTextKey and the index into
// PageSetupKeys::textDefaults, so all three must keep the same order.
constexpr TextKey kTextKeys[] = {
    {"HeaderLeft", &PagePrinter::headerLeft},     {"HeaderCenter", &PagePrinter::headerCenter},
    {"HeaderRight", &PagePrinter::headerRight},   {"FooterLeft", &PagePrinter::footerLeft},
    {"FooterCenter", &PagePrinter::footerCenter}, {"FooterRight", &PagePrinter::footerRight},
};

// The members not given keep their defaults: unreadable numbers are converted as they are, the
// cursor place is read from the ini file, and window-title codes are off.
constexpr PageSetupKeys kViewerKeys = {
    "Zovad PageSetup",
    {"\\nDate/Time run: &A &M", "&I", "\\nTemperature: &E", "Date: &D", "Page &N", "Time: &T"}};

// Falls back to the viewer's keys for a null printer, which lets PageTextDefault answer before a
// page set-up exists.
const PageSetupKeys& KeysOf(const PagePrinter* p) { return p && p->keys ? *p->keys : kViewerKeys; }

struct MarginKey {
  const char* key;
  float PagePrinter::*member;
};
constexpr MarginKey kMarginKeys[] = {
    {"TopMargin", &PagePrinter::topMargin},
    {"BottomMargin", &PagePrinter::bottomMargin},
    {"LeftMargin", &PagePrinter::leftMargin},
    {"RightMargin", &PagePrinter::rightMargin},
};

// "CursorInformation" value by place (top, bottom, right, left, none).
constexpr int kCursorKeyValue[] = {4, 5, 2, 3, 1};

std::string ReadKey(const char* section, const char* key, const char* defaultValue) {
  // Room for kTextRoom characters and the terminator, the same limit PageSetupWrite puts on the
  // header and footer texts.
  char buffer[PagePrinter::kTextRoom + 1];
  GetProfileValue(section, key, defaultValue, buffer, sizeof buffer, nullptr);
  return buffer;
}

int ReadInt(const char* section, const char* key, const char* defaultValue) {
  // A text that does not start with a number gives 0 and trailing text is ignored ("3x" gives 3),
  // so callers must cope with values outside their range.
  return static_cast<int>(std::strtol(ReadKey(section, key, defaultValue).c_str(), nullptr, 10));
}

// text as a whole number (blanks around it allowed); false for anything
// else, an infinite value included.
bool WholeNumber(const std::string& text, double* value) {
  const char* start = text.c_str();
  char* end = nullptr;
  *value = std::strtod(start, &end);
  // Without any number strtod leaves end at start; infinity and not-a-number parse but are
  // refused. *value is set even when the answer is false: "0.5in" leaves 0.5 there.
  if (end == start || !std::isfinite(*value)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

// A 0/1 flag; with strict, any other text takes the default 1.
int ReadFlag(const char* section, const char* key, bool strict) {
  const std::string text = ReadKey(section, key, "1");
  // Not limited to 0 and 1 here: "2" stays 2 and "no" becomes 0, and the drawing code tests for
  // non-zero.
  if (!strict) return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
  double value = 0;
  return WholeNumber(text, &value) && (value == 0 || value == 1) ? static_cast<int>(value) : 1;
}

void WriteKey(const char* section, const char* key, const std::string& value) {
  WriteProfileValue(section, key, value.c_str(), nullptr);
}

void WriteInt(const char* section, const char* key, int value) { WriteKey(section, key, std::to_string(value)); }

// text cut to room characters, its last three replaced by "...".
std::string CutWithDots(const std::string& text, int room) {
  if (static_cast<int>(text.size()) <= room) return text;
  // With no room for a character besides the dots, the dots themselves are cut: room 2 gives "..",
  // and zero or negative room an empty text.
  if (room <= 3) return std::string("...").substr(0, static_cast<std::size_t>(std::max(room, 0)));
  // The result is exactly room characters long: "Simulation" with room 7 becomes "Simu...".
  return text.substr(0, static_cast<std::size_t>(room - 3)) + "...";
}

// The entry still belongs to g_cursorReadout, so the pointer is for use at once, not for keeping.
// Null means there is no read-out, or none for this window.
const CursorReadoutEntry* ReadoutOf(const PlotWindow* w) {
  if (!g_cursorReadout) return nullptr;
  for (const auto& e : g_cursorReadout->entries)
    if (e->owner == w) return e.get();
  return nullptr;
}

// The three groups of a window's cursor texts: cursor 1, cursor 2, their
// difference, each in the form of the kind of the window's current plot
// (analog only: x and y; digital only: x and the digital value, the
// difference x alone; both: x, y and the digital value, the difference x
// and y).
void CursorGroups(const PlotWindow* w, std::string groups[3]) {
  char letter[4];
  PlotWindowLetterText(w->letter, letter);
  const CursorReadoutEntry* e = ReadoutOf(w);
  // Stands in for a window without a read-out entry, which then prints its labels with empty
  // values, such as "A1:(,)" for letter A, instead of being dropped.
  static const CursorReadoutEntry kEmpty;
  if (!e) e = &kEmpty;
  int kind = kPlotAnalog;
  if (const PlotWindowData* data = w->windowData) {
    const int current = data->currentPlot;
    // An index outside the plot list or an empty slot leaves the kind at analog.
    if (current >= 0 && current < data->plotCount && data->plots[current]) kind = data->plots[current]->digitalMode;
  }
  char text[256];
  for (int k = 0; k < 2; ++k) {
    const char* x = e->xText[k].c_str();
    const char* y = e->yText[k].c_str();
    const char* value = e->valueText[k].c_str();
    if (kind == kPlotDigitalOnly)
      std::snprintf(text, sizeof text, "%s%d:(%s),%s", letter, k + 1, x, value);
    else if (kind == kPlotAnalog)
      std::snprintf(text, sizeof text, "%s%d:(%s,%s)", letter, k + 1, x, y);
    else
      std::snprintf(text, sizeof text, "%s%d:(%s,%s),%s", letter, k + 1, x, y, value);
    groups[k] = text;
  }
  // Index 2 of the read-out texts is the difference of the two cursors; 0 and 1 are the cursors
  // themselves.
  if (kind == kPlotDigitalOnly)
    std::snprintf(text, sizeof text, "DIFF(%s):(%s)", letter, e->xText[2].c_str());
  else
    std::snprintf(text, sizeof text, "DIFF(%s):(%s,%s)", letter, e->xText[2].c_str(), e->yText[2].c_str());
  groups[2] = text;
}

// The three parts of a header or footer stand side by side, so the one with the most lines decides
// the height kept for all of them.
int MaxLineCount(const std::string* parts) {
  std::size_t most = 0;
  for (int k = 0; k < 3; ++k) most = std::max(most, SplitPageLines(parts[k]).size());
  return static_cast<int>(most);
}

void FrameRect(PlotCanvas* c, int left, int top, int right, int bottom) {
  c->Line(left, top, right, top);
  c->Line(right, top, right, bottom);
  c->Line(right, bottom, left, bottom);
  c->Line(left, bottom, left, top);
}

}  // namespace

const char* PageTextKey(int part) { return part >= 0 && part < 6 ? kTextKeys[part].key : nullptr; }

const char* PageTextDefault(int part) {
  return part >= 0 && part < 6 ? KeysOf(g_pagePrinter).textDefaults[part] : nullptr;
}

const PageSetupKeys& ViewerPageSetupKeys() { return kViewerKeys; }

// An out-of-range place is clamped to the nearest one: below 0 counts as top, above 4 as none.
int PageCursorKeyValue(int place) { return kCursorKeyValue[std::clamp(place, 0, 4)]; }

PageRect PageCellLayout(int n, int c, int width, int height) {
  PageRect r;
  int columns = 1, rows = 1;
  switch (n) {
    case 2: rows = 2; break;
    case 3: rows = 3; break;
    case 4: columns = 2; rows = 2; break;
    case 6: columns = 2; rows = 3; break;
    case 9: columns = 3; rows = 3; break;
    // Any other count gets a single full-size cell, 1 being the normal case. A new count needs its
    // grid here as well as its place in PageSetupRead's list, or its windows would print over one
    // another or outside the area.
    default: break;
  }
  r.width = width / columns;
  r.height = height / rows;
  // Cells run down a column before moving right: with n = 6 (two columns, three rows) cell 4 gives
  // column 3 / 3 = 1 and row 3 % 3 = 0, the top of the second column.
  const int column = (c - 1) / rows, row = (c - 1) % rows;
  // Multiplying before dividing keeps rounding from adding up: a width of 101 in three columns
  // puts the cells at 0, 33 and 67, each 33 wide.
  r.left = column * width / columns;
  r.top = row * height / rows;
  return r;
}

std::vector<std::string> PageCursorLines(const std::vector<PlotWindow*>& windows, int place) {
  std::vector<std::string> lines;
  std::vector<std::array<std::string, 3>> rows;
  for (PlotWindow* w : windows) {
    // Windows with their cursors off add no line; if that holds for all of them the result is
    // empty and LayoutCursorBlock reserves no room.
    if (!w->cursorMode) continue;
    std::array<std::string, 3> g;
    CursorGroups(w, g.data());
    rows.push_back(g);
  }
  if (place == kPageCursorLeft || place == kPageCursorRight) {
    for (const auto& g : rows) {
      lines.push_back(g[0]);
      lines.push_back(g[1]);
      lines.push_back(g[2]);
      lines.push_back(" ");
    }
    return lines;
  }
  // One line per window; the second and third groups in the same columns.
  std::size_t width0 = 0, width1 = 0;
  // The widest first and second groups set the column positions, with two blanks after them: if
  // the first groups are 10 and 12 characters long, they are followed by 4 and 2 blanks. This
  // lines up on paper only in a fixed-pitch font.
  for (const auto& g : rows) {
    width0 = std::max(width0, g[0].size());
    width1 = std::max(width1, g[1].size());
  }
  for (const auto& g : rows)
    lines.push_back(g[0] + std::string(width0 - g[0].size() + 2, ' ') + g[1] +
                    std::string(width1 - g[1].size() + 2, ' ') + g[2]);
  return lines;
}

// The keys are kept by pointer, so a programKeys passed in must outlive the printer. They are set
// before PageSetupRead, which reads through them and also calls the host, so the host must be
// usable by now.
PagePrinter::PagePrinter(const PageSetupKeys* programKeys) : keys(programKeys ? programKeys : &kViewerKeys) {
  g_pagePrinter = this;
  PageSetupRead();
}

PagePrinter::~PagePrinter() {
  // A printer made later has taken over the global pointer, and destroying the older one must not
  // clear it.
  if (g_pagePrinter == this) g_pagePrinter = nullptr;
}

void PagePrinter::PageSetupRead() {
  const char* section = keys->section;
  plotsPerPage = ReadInt(section, "PlotsPerPage", "1");
  switch (plotsPerPage) {
    case 1: case 2: case 3: case 4: case 6: case 9: break;
    // Besides rejecting counts without a grid, this keeps the value above zero, and BeginPrint
    // divides by it.
    default: plotsPerPage = 1; break;
  }
  const bool strict = keys->badNumbersTakeDefaults;
  drawBorder = ReadFlag(section, "DrawBorder", strict);
  plotTitles = ReadFlag(section, "PlotTitles", strict);
  for (const MarginKey& m : kMarginKeys) {
    const std::string text = ReadKey(section, m.key, "0.5");
    double value = 0;
    const bool number = WholeNumber(text, &value);
    if (!number) value = std::strtod(text.c_str(), nullptr);
    // Not-a-number fails both comparisons and so counts as out of range. A text of "-1" gives 0.5
    // with strict and 0 without; "0.5in" gives 0.5 either way, by default with strict and by its
    // leading number without.
    const bool inRange = value >= 0 && value < 1e6;
    // A margin is never negative (nor not a number).
    if (strict && (!number || !inRange))
      this->*m.member = 0.5f;
    else
      this->*m.member = inRange ? static_cast<float>(value) : 0.0f;
  }
  // The key holds 2 for portrait and 1 for landscape, the reverse of the numbers given to the host
  // below; PageSetupWrite uses the same key values.
  portrait = ReadInt(section, "PaperOrientation", "1") == 2 ? 1 : 0;
  if (keys->cursorInfoAtStart >= 0) {
    cursorInfo = std::clamp(keys->cursorInfoAtStart, 0, 4);
  } else {
    // These numbers mirror kCursorKeyValue, which PageSetupWrite uses for the way back; change
    // both together. Unknown values fall to the bottom place.
    switch (ReadInt(section, "CursorInformation", "5")) {
      case 4: cursorInfo = kPageCursorTop; break;
      case 2: cursorInfo = kPageCursorRight; break;
      case 3: cursorInfo = kPageCursorLeft; break;
      case 1: cursorInfo = kPageCursorNone; break;
      default: cursorInfo = kPageCursorBottom; break;
    }
  }
  for (int part = 0; part < 6; ++part) {
    const TextKey& t = kTextKeys[part];
    this->*t.member = PageTextFromIni(ReadKey(section, t.key, keys->textDefaults[part]));
  }
  Host().PrinterSetOrientation(portrait ? 1 : 2);
}

void PagePrinter::PageSetupWrite() const {
  const char* section = keys->section;
  WriteInt(section, "PlotsPerPage", plotsPerPage);
  WriteInt(section, "DrawBorder", drawBorder);
  WriteInt(section, "PlotTitles", plotTitles);
  for (const MarginKey& m : kMarginKeys) {
    char value[32];
    std::snprintf(value, sizeof value, "%g", static_cast<double>(this->*m.member));
    WriteKey(section, m.key, value);
  }
  WriteInt(section, "PaperOrientation", portrait ? 2 : 1);
  WriteInt(section, "CursorInformation", kCursorKeyValue[std::clamp(cursorInfo, 0, 4)]);
  // The cut comes after the conversion because the limit applies to the stored form, in which line
  // breaks are escapes.
  for (const TextKey& t : kTextKeys) WriteKey(section, t.key, PageTextToIni(this->*t.member).substr(0, kTextRoom));
}

int PagePrinter::BeginPrint(int scope, const std::vector<PlotWindow*>* selected) {
  // The list holds plain pointers to windows owned elsewhere, which must stay alive until
  // EndPrint.
  windows.clear();
  if (scope == 0) {
    PlotWindow* current = nullptr;
    for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next) {
      auto* w = static_cast<PlotWindow*>(n->data);
      if (w->windowData && w->windowData == g_plotCurrent.windowData) current = w;
    }
    // When no window in the list matches the current records, the head of the list is printed;
    // with an empty list the job has no windows and no pages.
    if (!current) current = g_plotWindowList.Head();
    if (current) windows.push_back(current);
    jobPerPage = 1;
  } else {
    if (scope == 2) {
      if (selected) windows = *selected;
    } else {
      for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next)
        windows.push_back(static_cast<PlotWindow*>(n->data));
    }
    // Copied so that a set-up change during the job cannot shift which windows fall on which page.
    jobPerPage = plotsPerPage;
  }
  const int count = static_cast<int>(windows.size());
  // Rounds up, so a partly filled last page counts: 7 windows at 3 to a page give (7 + 2) / 3 = 3
  // pages.
  pageCount = (count + jobPerPage - 1) / jobPerPage;
  if ((scope == 0 || scope == 2) && g_playback.commandLog) g_playback.commandLog->Printf("File Print\n");
  return 1;
}

void PagePrinter::EndPrint() {
  windows.clear();
  pageCount = 0;
}

// Takes the block's room out of *width or *height, which then describe the area left for the
// cells. It measures with the current device, so the page's first window must already have begun
// drawing.
void PagePrinter::LayoutCursorBlock(int first, int last, int* width, int* height) {
  cursorLines.clear();
  // The reset also matters when there is no block: PrintPage tests the width to decide whether to
  // shift the cells, and the last page's rectangle would mislead it.
  cursorRect = PageRect{};
  if (cursorInfo == kPageCursorNone) return;
  std::vector<PlotWindow*> onPage(windows.begin() + first, windows.begin() + last + 1);
  cursorLines = PageCursorLines(onPage, cursorInfo);
  if (cursorLines.empty()) return;
  const PlotDevice& d = CurrentDevice();
  const int areaLeft = marginLeft, areaTop = marginTop + headerHeight;
  const int lines = static_cast<int>(cursorLines.size());
  if (cursorInfo == kPageCursorTop || cursorInfo == kPageCursorBottom) {
    cursorRect.height = d.charHeight * lines + 4;
    cursorRect.width = *width - 2 * kInset;
    cursorRect.left = areaLeft + kInset;
    if (cursorInfo == kPageCursorTop) {
      cursorRect.top = areaTop + kInset;
      *height -= kInset + cursorRect.height;
    } else {
      // As much room as at the top, so that the block, one inset under the
      // last cells, ends above the footer.
      *height -= kInset + cursorRect.height;
      // With *height 1000 and a block 44 high, *height becomes 952 and the block runs from areaTop
      // + 960 to areaTop + 1004. The last 4 units fall into the kHeaderGap of 5 within
      // footerHeight, so kInset must stay below that gap.
      cursorRect.top = areaTop + kInset + *height + kInset;
    }
  } else {
    std::size_t longest = 0;
    for (const std::string& s : cursorLines) longest = std::max(longest, s.size());
    cursorRect.width = d.charWidth * static_cast<int>(longest) + 4;
    cursorRect.height = *height - 2 * kInset;
    cursorRect.top = areaTop + kInset;
    *width -= kInset + cursorRect.width;
    cursorRect.left = cursorInfo == kPageCursorLeft ? areaLeft + kInset : areaLeft + kInset + *width + kInset;
  }
  PlotCanvas* c = CurrentCanvas();
  if (!c) return;
  const int right = cursorRect.left + cursorRect.width, bottom = cursorRect.top + cursorRect.height;
  if (drawBorder) FrameRect(c, cursorRect.left, cursorRect.top, right, bottom);
  const int room = d.charWidth > 0 ? cursorRect.width / d.charWidth : 0;
  int y = cursorRect.top + d.charHeight + 2;
  for (const std::string& line : cursorLines) {
    if (y - d.charHeight > bottom) break;  // the line would start below the block
    const std::string shown = CutWithDots(line, room);
    c->Text(cursorRect.left + 2, y, shown.c_str(), static_cast<int>(shown.size()));
    y += d.charHeight;
  }
}

int PagePrinter::PrintMessageLines(PlotWindow* w, int left, int bottom, int width, int height) {
  if (!w->messagePane || !w->messagePane->text) return 0;
  std::vector<std::string> lines = SplitPageLines(w->messagePane->text);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // a final line break adds no line
  const PlotDevice& d = CurrentDevice();
  if (d.charHeight <= 0 || d.charWidth <= 0) return 0;
  // At most half the cell goes to messages: 400 units with 20-unit characters allow 10 rows. When
  // there are more lines the first ones are kept.
  const int rows = std::min(static_cast<int>(lines.size()), height / (2 * d.charHeight));
  const std::size_t room = static_cast<std::size_t>(std::max(width / d.charWidth - 2, 0));
  PlotCanvas* c = CurrentCanvas();
  for (int i = 0; c && i < rows; ++i) {
    const std::string line = lines[static_cast<std::size_t>(i)].substr(0, room);
    // Rows are placed upwards from the cell's bottom, the last one on the bottom row itself.
    c->Text(left + d.charWidth, bottom - (rows - 1 - i) * d.charHeight, line.c_str(), static_cast<int>(line.size()));
  }
  // PrintPage takes this many rows off the plot's height, so it must match what was drawn above.
  return rows;
}

void PagePrinter::ExpandHeaderFooter(int first) {
  std::vector<PageSectionInfo> sections;
  PageSectionInfo info;
  for (int i = 0; Host().LoadedSectionPageInfo(i, &info); ++i) sections.push_back(info);
  const PlotDevice& d = CurrentDevice();
  PageCodeValues values;
  values.sections = &sections;
  values.page = page;
  values.titleWidth = d.charWidth > 0 ? pageWidth / d.charWidth : 80;
  // Set only when this page holds at least one window after its first: with 5 windows at 4 to a
  // page it is 1 on page 1 and 0 on page 2.
  values.moreFollow = jobPerPage > 1 && static_cast<int>(windows.size()) - first >= 2 ? 1 : 0;
  values.now = static_cast<long long>(KernelTime());  // the suite's clock, which tests can fix
  values.library = libraryName;
  const PlotWindow* leader = windows[static_cast<std::size_t>(first)];
  const std::string title = leader->titleText ? leader->titleText : "";
  // values points to locals of this method, title and sections among them, so it is good only for
  // the expansion below.
  if (keys->windowTitleCodes) values.windowTitle = &title;
  const std::string* parts[2][3] = {{&headerLeft, &headerCenter, &headerRight},
                                    {&footerLeft, &footerCenter, &footerRight}};
  for (int footer = 0; footer < 2; ++footer)
    for (int k = 0; k < 3; ++k) expanded[footer][k] = ExpandPageCodes(*parts[footer][k], values);
}

void PagePrinter::DrawHeaderFooter() {
  PlotCanvas* c = CurrentCanvas();
  if (!c) return;
  const PlotDevice& d = CurrentDevice();
  for (int footer = 0; footer < 2; ++footer) {
    for (int k = 0; k < 3; ++k) {
      const std::vector<std::string> lines = SplitPageLines(expanded[footer][k]);
      const int m = static_cast<int>(lines.size());
      for (int j = 0; j < m; ++j) {
        const std::string& line = lines[static_cast<std::size_t>(j)];
        // Widths are character counts times charWidth, which suits a fixed-pitch font such as the
        // default Courier New; a proportional one would put centred and right parts off their
        // place.
        const int length = static_cast<int>(line.size()) * d.charWidth;
        int x = marginLeft;
        if (k == 1) x = (pageWidth - marginRight - marginLeft) / 2 + marginLeft - length / 2;
        if (k == 2) x = pageWidth - length - marginRight;
        // Header lines grow down from the top margin and footer lines up from the bottom one: of
        // two footer lines the first is one character height above the margin and the last on it.
        const int y = footer ? pageHeight - marginBottom + (j + 1 - m) * d.charHeight
                             : marginTop + (j + 1) * d.charHeight;
        if (!line.empty()) c->Text(x, y, line.c_str(), static_cast<int>(line.size()));
      }
    }
  }
}

int PagePrinter::PrintPage(const PlotPrintInfo* print, int pageNumber) {
  const int count = static_cast<int>(windows.size());
  if (pageNumber < 1 || pageNumber > pageCount || count == 0) return 0;
  const int n = jobPerPage;
  // The last page may be short: with 7 windows at 3 to a page, page 3 has first = 6 and last =
  // min(9, 7) - 1 = 6.
  const int first = n * (pageNumber - 1), last = std::min(n * pageNumber, count) - 1;
  page = pageNumber;
  cellFrames.clear();
  PlotWindow* leader = windows[static_cast<std::size_t>(first)];
  // Started before the loop because the page measures below need the printer's canvas and font;
  // the loop therefore skips this call for cell 1.
  if (!leader->BeginDraw(1, print, &font)) return 0;

  const PlotCanvas& canvas = *leader->canvas;
  const PlotDevice& device = CurrentDevice();
  pageWidth = canvas.horzRes - kPageEdge;
  pageHeight = canvas.vertRes - kPageEdge;
  // The canvas size is in millimetres. For example, 3000 usable units over 254 mm (10 inches) give
  // 300 per inch, so a 0.5 inch margin is 150 units.
  const double xPerInch = canvas.horzSize > 0 ? pageWidth / (canvas.horzSize / 25.4) : device.xPixelsPerInch;
  const double yPerInch = canvas.vertSize > 0 ? pageHeight / (canvas.vertSize / 25.4) : device.yPixelsPerInch;
  marginTop = static_cast<int>(topMargin * yPerInch);
  marginBottom = static_cast<int>(bottomMargin * yPerInch);
  marginLeft = static_cast<int>(leftMargin * xPerInch);
  marginRight = static_cast<int>(rightMargin * xPerInch);
  const int ch = device.charHeight, cw = device.charWidth;
  // Must come before the heights below, since a code may expand to several lines.
  ExpandHeaderFooter(first);
  headerHeight = kHeaderGap + ch * MaxLineCount(expanded[0]);
  footerHeight = kHeaderGap + ch * MaxLineCount(expanded[1]);
  titleHeight = plotTitles ? ch * 3 / 2 : 0;

  int status = 1;
  int width = 0, height = 0;
  for (int c = 1; first + c - 1 <= last; ++c) {
    PlotWindow* w = windows[static_cast<std::size_t>(first + c - 1)];
    if (c > 1 && !w->BeginDraw(1, print, &font)) {
      status = 0;  // this cell stays empty
      continue;
    }
    if (c == 1) {
      // Large margins could leave nothing or less; 1 keeps the sizes positive, and the same is
      // done again after the cursor block has taken its share.
      width = std::max(pageWidth - marginRight - marginLeft, 1);
      height = std::max(pageHeight - footerHeight - headerHeight - marginTop - marginBottom, 1);
      LayoutCursorBlock(first, last, &width, &height);
      width = std::max(width, 1);
      height = std::max(height, 1);
      DrawHeaderFooter();
    }
    PageRect cell = PageCellLayout(n, c, width, height);
    int x = cell.left + marginLeft + kInset;
    int y = cell.top + marginTop + headerHeight + kInset;
    // Only a top or left block pushes the cells away; a bottom or right one lies beyond them and
    // needs no shift.
    if (cursorRect.width > 0 && cursorInfo == kPageCursorTop) y += 2 * kInset + cursorRect.height;
    if (cursorRect.width > 0 && cursorInfo == kPageCursorLeft) x += 2 * kInset + cursorRect.width;
    const int frameTop = y;
    y += titleHeight;
    PlotCanvas* canvasNow = w->canvas;
    // The frame's last line lies inside the cell: a cell at 104 that is 300 wide ends at 403, and
    // its neighbour can start at 404.
    if (drawBorder) FrameRect(canvasNow, x, frameTop, x + cell.width - 1, frameTop + cell.height - 1);
    // Cells whose drawing could not start add no entry, so an index here need not be the cell
    // number less one.
    cellFrames.push_back(PageRect{x, frameTop, cell.width, cell.height});
    if (plotTitles) {
      char prefix[8];
      w->GetTitlePrefix(prefix);
      std::string title = std::string(prefix) + (w->titleText ? w->titleText : "");
      title = CutWithDots(title, cw > 0 ? cell.width / cw : 0);
      const int tx = x + cell.width / 2 - static_cast<int>(title.size()) * cw / 2;
      if (!title.empty()) canvasNow->Text(tx, y - ch / 4, title.c_str(), static_cast<int>(title.size()));
    }
    // The window's simulation messages take the bottom rows of the cell.
    const int messageRows = PrintMessageLines(w, x, frameTop + cell.height - 1, cell.width, cell.height);
    // The window draws itself into the rest of the cell below its title row.
    PlotDevice& d = *w->windowData->device;
    // The rectangle must be set before the layout and redraw calls, which take no arguments. A
    // cell 400 high with a 30-unit title row and 3 message rows of 20 leaves 310 for the plot.
    d.width = cell.width;
    d.height = std::max(cell.height - titleHeight - messageRows * ch, 1);
    d.originX = x;
    d.originY = y;
    PlotWindowLayout();
    PlotRedrawAll();
    // Closes the BeginDraw of this cell, for cell 1 the one made before the loop.
    w->EndDraw(1);
    // The screen layout comes back at once, so the window draws right on
    // the screen whatever happened to the print.
    w->Relayout();
  }
  windows.front()->MakeRecordsCurrent();
  return status;
}
