// The test host and the headless test window of the plot engine.
#include "plot/tests/test_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/numbers.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/x_axis_data.h"
#include "plot/render/axis_drawing.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"

namespace plottest {

// Plays the plot engine's host from plain members a test fills in, and builds a headless window
// with one plot on top of it. A host installs itself on construction and puts the earlier one back
// on destruction. Queries look up the test's vectors, while message boxes, dialogs, added traces
// and pane texts are appended to lists the test reads afterwards. PlotTestWindow points the
// engine's globals at its own data, creates plot 0 through the host and lays it out; its
// destructor undoes this in a set order. RecordingCanvas can stand in for the screen canvas to
// note each drawing call.
TestPlotHost::TestPlotHost() : previous_(GetPlotHost()) { SetPlotHost(this); }

TestPlotHost::~TestPlotHost() {
  // A host installed later stays in place; the earlier one comes back only if this one is still
  // current.
  if (GetPlotHost() == this) SetPlotHost(previous_);
}

int TestPlotHost::MessageBoxInfo(const char* caption, const char* text, HWND) {
  boxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
  return 1;
}

// Queued answers are used up in order; with none left the box answers 1, so a test queues only the
// answers that differ.
int TestPlotHost::MessageBoxOkCancel(const char* caption, const char* text, HWND, int) {
  boxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
  if (answers.empty()) return 1;
  int a = answers.front();
  answers.pop_front();
  return a;
}

void TestPlotHost::MessageBoxWarning(const char* text, HWND) { boxes.push_back(std::string("|") + (text ? text : "")); }

// The leading "!" sets this apart from an information box with the same caption and text.
void TestPlotHost::MessageBoxWarningCaption(const char* caption, const char* text, HWND) {
  boxes.push_back(std::string("!") + (caption ? caption : "") + "|" + (text ? text : ""));
}

int TestPlotHost::ParseValueWithSuffix(const char* text, double* value, char* unit) {
  // Enough for the engine's tests: a number with a scale suffix, no unit.
  double v = 0;
  // ParseEngNumber gives 0 for success, the reverse of this method's result. On failure neither
  // value nor unit is written.
  if (ParseEngNumber(text, &v) != 0) return 0;
  *value = v;
  *unit = ' ';
  return 1;
}

// With recompute 0 the range cached on the trace is returned as it stands, so some earlier call
// must have filled it.
int TestPlotHost::TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis*, PlotTrace*) {
  if (!trace->values) return 0;
  if (recompute) {
    double lo = kRangeStart, hi = -kRangeStart;
    for (int i = 0; i < trace->pointCount; ++i) {
      double v = trace->values[i];
      // Written as a negated comparison so that NaN is skipped along with values above
      // kMissingLimit. If no value passes, the cached range keeps its inverted start values and
      // the method still returns 1.
      if (!(v <= kMissingLimit)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    trace->cachedMin = lo;
    trace->cachedMax = hi;
  }
  *min = trace->cachedMin;
  *max = trace->cachedMax;
  return 1;
}

int TestPlotHost::PlotAxisGetDataRange(Plot*, PlotAxis* axis, int recompute, double* min, double* max) {
  if (axis->rangeMode == kRangeManual) {
    *min = axis->userMin;
    *max = axis->userMax;
    return 1;
  }
  // From here on min and max are widened, not set: the caller must seed them. A trace without
  // values ends the loop with 0, and the traces before it may have widened them already.
  if (axis->rangeMode == kRangeNone || axis->traceCount == 0) return 0;
  for (int k = 0; k < axis->traceCount; ++k) {
    double lo, hi;
    if (!TraceGetRange(axis->traces[k], recompute, &lo, &hi, nullptr, nullptr)) return 0;
    *min = std::min(*min, lo);
    *max = std::max(*max, hi);
  }
  return 1;
}

// Three results: -1 for no such section, 0 for a section without digital data, 1 with the span
// filled in.
int TestPlotHost::LoadedSectionTimeSpan(int index, double* start, double* end) {
  if (index < 0 || index >= static_cast<int>(sections.size())) return -1;
  const Section& s = sections[static_cast<std::size_t>(index)];
  if (!s.digital) return 0;
  *start = s.start;
  *end = s.end;
  return 1;
}

int TestPlotHost::LoadedSectionMessageInfo(int index, LoadedSectionInfo* info) {
  if (index < 0 || index >= static_cast<int>(messageSections.size())) return 0;
  *info = messageSections[static_cast<std::size_t>(index)].info;
  return 1;
}

// Each level is checked before the next is indexed, so a reader can count index up until 0 marks
// the end of a span.
int TestPlotHost::LoadedSectionMessage(int section, int span, int index, std::string* text) {
  if (section < 0 || section >= static_cast<int>(messageSections.size())) return 0;
  const auto& spans = messageSections[static_cast<std::size_t>(section)].spans;
  if (span < 0 || span >= static_cast<int>(spans.size())) return 0;
  const auto& texts = spans[static_cast<std::size_t>(span)];
  if (index < 0 || index >= static_cast<int>(texts.size())) return 0;
  *text = texts[static_cast<std::size_t>(index)];
  return 1;
}

// Names must match whole: a list holding "CLK@2" does not know "CLK".
int TestPlotHost::MessageNodeKnown(const char* name) {
  return std::find(knownNodes.begin(), knownNodes.end(), name) != knownNodes.end() ? 1 : 0;
}

int TestPlotHost::TraceAdd(int plotIndex, const char* text, int, int, int) {
  tracesAdded.emplace_back(plotIndex, text);
  return 0;
}

int TestPlotHost::DigitalMessageAt(int variable, double x, int* section, int* number) {
  const Change* last = nullptr;
  // Finds the latest change at or before x; among equal times the later entry wins. With changes
  // at 2 us (number 3) and 3 us (number 0), x = 2.5 us gives message 3, while x = 3.5 us lands on
  // the unmarked change and gives 0.
  for (const Change& c : changes)
    if (c.variable == variable && c.time <= x && (!last || c.time >= last->time)) last = &c;
  if (!last || last->number == 0) return 0;
  *section = last->section;
  *number = last->number;
  return 1;
}

int TestPlotHost::LoadedSectionPageInfo(int index, PageSectionInfo* info) {
  if (index < 0 || index >= static_cast<int>(pageSections.size())) return 0;
  *info = pageSections[static_cast<std::size_t>(index)];
  return 1;
}

// Returns 1 for a name with a section suffix, 2 for a plain name and 0 for no match or too little
// room. With CLK in both of two sections, "CLK@2" gives the second signal alone and "CLK" gives
// both; "CLK" with room for one gives 0, with count left at 1.
int TestPlotHost::DigitalSignalLookup(const char* name, std::int32_t* indexes, int room, int* count) {
  *count = 0;
  const std::string wanted = name;
  for (std::size_t i = 0; i < signals.size(); ++i) {
    const std::string suffixed = signals[i].name + "@" + std::to_string(signals[i].section + 1);
    // The suffix is one-based and counts only when at least two sections are loaded.
    if (sections.size() >= 2 && suffixed == wanted && room > 0) {
      indexes[0] = static_cast<std::int32_t>(i);
      *count = 1;
      return 1;
    }
  }
  for (std::size_t i = 0; i < signals.size(); ++i)
    if (signals[i].name == wanted) {
      if (*count >= room) return 0;
      indexes[(*count)++] = static_cast<std::int32_t>(i);
    }
  return *count > 0 ? 2 : 0;
}

int TestPlotHost::DigitalColumnsLoad(const std::int32_t* indexes, int count) {
  // Counted before the outcome is known, so failed loads are included.
  ++loads;
  for (int i = 0; i < count; ++i)
    if (signals[static_cast<std::size_t>(indexes[i])].failLoad) return 0;
  return 1;
}

// The blocks belong to the signal and are rebuilt on each call, so a pointer from an earlier call
// for the same signal must not be used after the next one.
std::int32_t TestPlotHost::DigitalSignalEvents(std::int32_t index, const DigitalEventBlock** first) {
  Signal& s = signals[static_cast<std::size_t>(index)];
  const std::size_t n = s.events.size();
  // Rounds up: with 64 events to a block, 100 events take (100 + 63) / 64 = 2 blocks, and no
  // events take none.
  s.blocks.assign((n + kDigitalEventsPerBlock - 1) / kDigitalEventsPerBlock, DigitalEventBlock{});
  for (std::size_t k = 0; k < n; ++k) {
    DigitalEvent& e = s.blocks[k / kDigitalEventsPerBlock].entries[k % kDigitalEventsPerBlock];
    e.time = s.events[k].first;
    e.state = s.events[k].second;
  }
  // Linked only now that the vector has its final size, since growing it would move the blocks.
  for (std::size_t b = 0; b < s.blocks.size(); ++b) {
    s.blocks[b].next = b + 1 < s.blocks.size() ? &s.blocks[b + 1] : nullptr;
    s.blocks[b].prev = b > 0 ? &s.blocks[b - 1] : nullptr;
  }
  *first = s.blocks.empty() ? nullptr : s.blocks.data();
  return static_cast<std::int32_t>(n);
}

void TestPlotHost::DigitalSignalDropLast(std::int32_t index) {
  Signal& s = signals[static_cast<std::size_t>(index)];
  // Blocks already handed out keep the event; the next DigitalSignalEvents call leaves it out.
  if (!s.events.empty()) s.events.pop_back();
}

int TestPlotHost::DefinitionTextExpand(std::string* text) {
  // Built in a second string so that a "#" inside the macro text is not expanded again. With macro
  // "xy", "a#b" becomes "axyb".
  std::string out;
  for (char c : *text) {
    if (c == '#') out += macro;
    else out += c;
  }
  *text = out;
  return 1;
}

int TestPlotHost::DataFileSections(int file, int* firstSection, int* count) {
  // File numbers start at 1, hence the file - 1 below.
  if (file < 1 || file > static_cast<int>(dataFileSections.size())) return 0;
  *firstSection = dataFileSections[static_cast<std::size_t>(file - 1)].first;
  *count = dataFileSections[static_cast<std::size_t>(file - 1)].second;
  return 1;
}

// The number is found by the trace's text, and the first entry that matches counts; 0 means no
// data file.
int TestPlotHost::TraceDataFileNumber(const PlotTrace* trace) {
  for (auto& [text, number] : dataFiles)
    if (trace->text && text == trace->text) return number;
  return 0;
}

int TestPlotHost::PlotMaxTracesPerDataFile(const Plot* plot) {
  std::vector<int> counts(16, 0);
  for (int i = 0; i < PlotTraceTotal(plot); ++i) {
    int n = TraceDataFileNumber(PlotTraceAt(plot, i));
    // Only files 1 to 15 are counted. Slot 0 stays zero, so a plot without such traces gives 0.
    if (n > 0 && n < 16) ++counts[n];
  }
  return *std::max_element(counts.begin(), counts.end());
}

PlotWindow* TestPlotHost::PlotWindowForView(const char*, int) {
  // Both members must be set before a plot is to get a window; a test that sets neither gets plots
  // without one.
  if (!viewWindow || !options) return nullptr;
  auto* window = new PlotWindow(viewWindow, nullptr);
  window->Create(options, 0);
  return window;
}

namespace {
// A pane of fixed height, so that the layout around it depends only on the number the test chose.
class TestMessagePane : public PlotMessagePane {
 public:
  explicit TestMessagePane(int h) : height_(h) {}
  int FitToOwner() override { return height_; }
  int Height() const override { return height_; }

 private:
  int height_;
};
}  // namespace

PlotMessagePane* TestPlotHost::MessagePaneCreate(PlotWindow*, const char* text) {
  paneTexts.push_back(text ? text : "");
  // The height is taken at creation: changing paneHeight later affects only panes made after that.
  return new TestMessagePane(paneHeight);
}

void TestPlotHost::SectionSetRelease(XValueList* list, XAxisData* releasing) {
  // A count of 1 means the releasing data is the last holder; a list that others still hold stays.
  if (list && XValueListWindowHolders(list, releasing) == 1) delete list;
}

void TestPlotHost::SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) {
  // The array is freed with delete[], so it must have come from new[].
  if (indexes && SectionIndexesWindowHolders(indexes, releasing) == 1) delete[] indexes;
}

// Text and values come from malloc, matching the std::free the tests use on them. The cached range
// is not computed here; a caller that needs it runs TraceGetRange with recompute set.
PlotTrace* MakeTrace(const char* text, const std::vector<double>& values) {
  PlotTrace* t = TraceNew();
  t->kind = 1;
  t->text = static_cast<char*>(std::malloc(std::strlen(text) + 1));
  std::strcpy(t->text, text);
  t->pointCount = static_cast<int>(values.size());
  // Room for at least one value keeps the pointer non-null for an empty list, as malloc(0) may
  // return null and TraceGetRange takes null for no values.
  t->values = static_cast<double*>(std::malloc(sizeof(double) * std::max<std::size_t>(values.size(), 1)));
  std::copy(values.begin(), values.end(), t->values.Doubles());
  t->unitLetter = ' ';
  t->dataWord = 1;
  return t;
}

namespace {
// The plot window of the test window gets its window's messages, as a
// view hands them on.
LRESULT TestWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Null while CreateWindow runs and again during teardown; messages then take the default
  // handling.
  auto* window = reinterpret_cast<PlotWindow*>(GetWindowLongPtr(h, GWL_USERDATA));
  LRESULT result = 0;
  if (window && window->Dispatch(m, w, l, &result)) return result;
  return DefWindowProc(h, m, w, l);
}
}  // namespace

PlotTestWindow::PlotTestWindow(int width, int height, const std::vector<double>& x, int log) : logX(log) {
  // Set before the reset and the first window, so that a desktop path left by an earlier test is
  // no longer in force.
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  DesktopReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = TestWndProc;
  wc.lpszClassName = "KstvPlotTestWnd";
  RegisterClass(&wc);
  hwnd = CreateWindow("KstvPlotTestWnd", "plot", WS_OVERLAPPED | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                      nullptr, nullptr);
  options = std::make_unique<CDisplayOptions>();
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  data.maxTracesPerAxis = kMinTracesPerAxis;
  data.maxDigitalTraces = kMinDigitalTraces;
  // PlotWindowForView returns null without these two, so they are set before PlotCreate.
  host.viewWindow = hwnd;
  host.options = options.get();

  auto* xAxis = new PlotAxis(nullptr);
  xAxis->rangeMode = kRangeAuto;
  PlotTrace* xVariable = MakeTrace("Time", x);
  xVariable->unitLetter = 's';
  double lo, hi;
  // Called for its side effect of filling the cached range; lo and hi are not used.
  host.TraceGetRange(xVariable, 1, &lo, &hi, nullptr, nullptr);
  data.plotCount = 1;
  data.plots[0] = PlotCreate(xAxis, xVariable, kPlotAnalog, 1, 0, "plot", 0);
  // From here on the window procedure passes messages to the plot window.
  if (data.plots[0]) SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<std::intptr_t>(data.plots[0]->window));
  Layout();
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2) {
  lines.push_back(Call{x1, y1, x2, y2, ""});
  // The call is still carried out, so a test can check pixels as well as records.
  PlotCanvas::Line(x1, y1, x2, y2);
}

void RecordingCanvas::Point(int x, int y, int selector) {
  points.push_back(Call{x, y, selector, 0, ""});
  PlotCanvas::Point(x, y, selector);
}

void RecordingCanvas::Text(int x, int y, const char* text, int length) {
  // The length is passed on explicitly because the text need not end at a NUL there.
  texts.push_back(Call{x, y, 0, 0, std::string(text, static_cast<std::size_t>(length))});
  PlotCanvas::Text(x, y, text, length);
}

void RecordingCanvas::FillBackground(int left, int top, int right, int bottom) {
  fills.push_back(Call{left, top, right, bottom, ""});
  PlotCanvas::FillBackground(left, top, right, bottom);
}

// Empties the records only; what was drawn stays on the window.
void RecordingCanvas::Clear() {
  lines.clear();
  points.clear();
  texts.clear();
  fills.clear();
}

RecordingCanvas& PlotTestWindow::Record() {
  PlotWindow* w = plot().window;
  // The screen canvas is saved on the first call only; saving it again would store the recorder
  // itself as the canvas to restore. Later calls return the same recorder with its records kept.
  if (!recording_) {
    recording_ = std::make_unique<RecordingCanvas>(hwnd, options->screen);
    screen_ = w->canvas;
  }
  w->canvas = recording_.get();
  return *recording_;
}

PlotTestWindow::~PlotTestWindow() {
  // Detached first, so that messages sent during teardown no longer reach a plot window about to
  // go.
  if (hwnd) SetWindowLongPtr(hwnd, GWL_USERDATA, 0);
  // Pointed here again in case a test moved it, since PlotWindowReset works on the current window
  // data.
  g_plotCurrent.windowData = &data;
  // The recorder belongs to this object, so the plot window gets its screen canvas back before it
  // is freed.
  if (recording_) plot().window->canvas = screen_;
  PlotWindowReset();
  // The reset keeps plot 0 with an empty y axis, so that plot is freed separately.
  PlotFree(data.plots[0]);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  if (hwnd) DestroyWindow(hwnd);
  // Released after the plot, whose window was created with a pointer to these options.
  options.reset();
  DesktopReset();
}

PlotTrace* PlotTestWindow::AddTrace(const char* text, const std::vector<double>& values, int axis) {
  Plot& p = plot();
  // Fills any gap: asking for axis 2 on a plot with one axis creates axes 1 and 2. A new axis
  // starts without a trace array, so it gets one here.
  while (p.yAxisCount <= axis) {
    auto* a = new PlotAxis(nullptr);
    a->traces = static_cast<PlotTrace**>(std::calloc(kMinTracesPerAxis, sizeof(PlotTrace*)));
    a->traceSlots = kMinTracesPerAxis;
    p.yAxes[p.yAxisCount++] = a;
  }
  PlotAxis& a = *p.yAxes[axis];
  PlotTrace* t = MakeTrace(text, values);
  double lo, hi;
  host.TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr);
  // The axis takes the trace over and the returned pointer is only for looking at it. The caller
  // keeps the number of traces within the axis's slots.
  a.traces[a.traceCount++] = t;
  a.rangeMode = kRangeAuto;
  Layout();
  return t;
}

// The window is laid out on both sides of the axis layout, so the second pass works with the x
// axis just computed.
void PlotTestWindow::Layout() {
  PlotWindowLayout();
  Plot& p = plot();
  PlotComputeAxisLayout(p.xAxis, &p.xVariable, p.xVariable, logX);
  PlotWindowLayout();
}

void PlotTestWindow::Draw() {
  PlotClearWindow();
  // One variable is handed to the x axis and then to each y axis, so what one call leaves in it
  // reaches the next.
  int placed = 0;
  DrawXAxis(1, 0, &placed, 0);
  for (int j = 0; j < plot().yAxisCount; ++j) DrawYAxis(1, 0, j, &placed, 0);
  DrawPlotTraces(0);
}

unsigned PlotTestWindow::WindowPixel(int x, int y) {
  HDC dc = GetDC(hwnd);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  // A COLORREF has red in its low byte; this turns it into the order Rgb uses, so the two can be
  // compared. Red 255, green 128, blue 0 gives 0xFF8000.
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

unsigned PlotTestWindow::DevicePixel(int x, int y) {
  const PlotDevice& d = *data.device;
  // Device y counts up from the bottom, window y down from the top. With origin 0 and height 320,
  // device y 0 is window row 319.
  return WindowPixel(x + d.originX, d.originY + d.height - y - 1);
}

unsigned Rgb(int r, int g, int b) { return (static_cast<unsigned>(r) << 16) | (static_cast<unsigned>(g) << 8) | b; }

int TestPlotHost::EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                                 std::string* answer) {
  dialogs.push_back(std::string(prompt) + "|" + title + "|" + initial + "|" + std::to_string(capacity));
  // With no answer queued the dialog counts as cancelled.
  if (dialogAnswers.empty()) return 0;
  // Copied out, not bound by reference, because the entry is removed on the next line. The answer
  // is written only when the dialog is accepted, and capacity is recorded but not applied to it.
  const auto [ok, text] = dialogAnswers.front();
  dialogAnswers.pop_front();
  if (ok) *answer = text;
  return ok;
}

}  // namespace plottest
