// The viewer's side of the plot engine: messages, values and ranges of the
// current document's traces, the data file a trace's variables come from
// (the FILE trace colours), the view being opened (the window the program
// names). Histograms are copied, freed and drawn by the histogram code.
#include "zovad/app/viewer_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <strings.h>

#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/histogram_drawing.h"
#include "plot/texts/page_texts.h"
#include "plot/window/plot_window.h"
#include "zovad/app/current_document.h"
#include "zovad/app/section_set_release.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/data_file_names.h"
#include "zovad/data/histogram.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/data/value_parse.h"
#include "zovad/dialogs/small_dialogs.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/trace_compile.h"
#include "zovad/view/message_text_window.h"

// Answers the plot engine's requests with the viewer's own functions and the data of the current
// document. Many methods only hand their arguments to a global function; the rest look up the
// current document or plot data anew on each call, so no document pointer is kept between calls.
// Section, plot and variable indexes are checked against their tables before use, and a miss gives
// 0, -1 or null with the outputs left alone. The message queries share a few local helpers that
// find a section, split a name or search a signal's events.
int ViewerPlotHost::MessageBoxInfo(const char* caption, const char* text, HWND owner) {
  MsgBoxInfo(caption, text, owner);
  return MSGBOX_OK;
}

// Whatever answer is not MSGBOX_OK becomes MSGBOX_CANCEL, so callers need to test for two values
// only.
int ViewerPlotHost::MessageBoxOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) {
  return MsgBoxOkCancel(caption, text, owner, defaultButton) == MSGBOX_OK ? MSGBOX_OK : MSGBOX_CANCEL;
}

void ViewerPlotHost::MessageBoxWarning(const char* text, HWND owner) { MsgBoxWarning(text, owner); }

void ViewerPlotHost::MessageBoxWarningCaption(const char* caption, const char* text, HWND owner) {
  MsgBoxWarningCaption(caption, text, owner);
}

int ViewerPlotHost::ParseValueWithSuffix(const char* text, double* value, char* unit) {
  // The leading :: picks the global function; without it the name would find this method and call
  // itself without end. The same holds for the other forwarding methods whose names match their
  // targets.
  return ::ParseValueWithSuffix(text, value, unit);
}

void ViewerPlotHost::ProcessPendingMessages() {
  // What other programs send is handled inside a long run.
  PumpSuiteMessages();
}

int ViewerPlotHost::TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis,
                                  PlotTrace* xVariable) {
  return ::TraceGetRange(trace, recompute, min, max, xAxis, xVariable);
}

int ViewerPlotHost::PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int recompute, double* min, double* max) {
  return ::PlotAxisGetDataRange(plot, yAxis, recompute, min, max);
}

namespace {

// The document's number (1-based, FindDataFileIndex) of the data file that
// holds column c, found by the name of its section's file; -1 when none.
int ColumnDataFile(const DUzavuZer& doc, std::int32_t c) {
  if (c < 0 || c >= static_cast<std::int32_t>(doc.analogTable.size())) return -1;
  const int section = doc.analogTable[static_cast<std::size_t>(c)].section;
  if (section < 0 || section >= static_cast<int>(doc.sections.size())) return -1;
  const DataFileEntry* entry = doc.sections[static_cast<std::size_t>(section)]->entry;
  // A section without a file entry gives -1, which TraceDataFileNumber passes over.
  return entry ? FindDataFileIndex(doc, entry->name.c_str()) : -1;
}

}  // namespace

// Walks the trace's compiled code lists and stops with 0 as soon as two columns come from
// different files. 0 also stands for no document, no trace, or no column whose file is found.
int ViewerPlotHost::TraceDataFileNumber(const PlotTrace* trace) {
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || !trace) return 0;
  int file = -1;
  // Columns whose data file is not found name none; a second file makes
  // the trace one of several files.
  auto take = [&](std::int32_t c) {
    // Returning true lets the walk go on, false ends it. With files 1, 1, 2 the third call returns
    // false and the trace counts as belonging to none.
    const int n = ColumnDataFile(*doc, c);
    if (n < 0) return true;
    if (file >= 0 && n != file) return false;
    file = n;
    return true;
  };
  for (int k = 0; k < trace->codeListCount; ++k) {
    const std::int32_t* code = trace->codeLists ? trace->codeLists[k] : nullptr;
    // Each step passes the code word and its operands, so an operand is never mistaken for a
    // column or an operator. The list has no length of its own; kCodeEnd ends it.
    for (std::size_t i = 0; code && code[i] != kCodeEnd; i += 1 + static_cast<std::size_t>(CodeOperandWords(code, i))) {
      // Code words of zero and above are column numbers.
      if (code[i] >= 0 && !take(code[i])) return 0;
      // A section group holds its column count in the next word and the columns after it: at i = 4
      // with a count of 3, the columns are words 6, 7 and 8. They are operands, which the outer
      // loop skips, so they must be looked at here.
      if (code[i] == kOpSectionGroup)
        for (std::int32_t j = 0; j < code[i + 1]; ++j)
          if (!take(code[i + 2 + static_cast<std::size_t>(j)])) return 0;
    }
  }
  return file < 0 ? 0 : file + 1;
}

int ViewerPlotHost::PlotMaxTracesPerDataFile(const Plot* plot) {
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || !plot) return 0;
  // Trace numbers run one above the 1-based file number, hence two extra slots: three files give
  // numbers 2 to 4, which need slots 0 to 4. The vector is also never empty, so max_element always
  // has an element to point at.
  std::vector<int> counts(doc->dataFiles.size() + 2, 0);
  for (int i = 0; i < PlotTraceTotal(plot); ++i) {
    const int n = TraceDataFileNumber(PlotTraceAt(plot, i));
    // Traces of no file or of several have the number 0 and are not counted.
    if (n > 0 && n < static_cast<int>(counts.size())) ++counts[static_cast<std::size_t>(n)];
  }
  return *std::max_element(counts.begin(), counts.end());
}

int ViewerPlotHost::DataRowsLimited() {
  const DUzavuZer* doc = CurrentDocument();
  return doc && DataFirstLimitedFile(*doc) ? 1 : 0;
}

// Three answers: -1 when there is no such section, 0 when its data is not digital, 1 when the span
// was written. Only 1 sets start and end.
int ViewerPlotHost::LoadedSectionTimeSpan(int index, double* start, double* end) {
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || index < 0 || index >= static_cast<int>(doc->sections.size())) return -1;
  const DataSection& s = *doc->sections[static_cast<std::size_t>(index)];
  if (s.dataType != kDataDigital) return 0;
  *start = s.sweepStart;
  *end = s.sweepEnd;
  return 1;
}

Histogram* ViewerPlotHost::HistogramCopy(const Histogram* histogram) { return ::HistogramCopy(histogram); }

void ViewerPlotHost::HistogramFree(PlotTrace* trace) { ::HistogramFree(trace); }

// Draws nothing when the plot index is out of range, the trace is not found or it carries no
// histogram.
void ViewerPlotHost::HistogramDraw(int plotIndex, int tracePosition) {
  const PlotWindowData* w = CurrentPlotData();
  const Plot* plot = w && plotIndex >= 0 && plotIndex < w->plotCount ? w->plots[plotIndex] : nullptr;
  const PlotTrace* trace = plot ? PlotTraceAt(plot, tracePosition) : nullptr;
  if (trace && trace->histogram) ::HistogramDraw(plotIndex, *trace->histogram);
}

void ViewerPlotHost::StatusLineSetText(const char* text) { StatusLineShowText(text ? text : ""); }

int ViewerPlotHost::EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                                   std::string* answer) {
  // The preset text is selected, so that typing replaces it.
  CEditLineDlg dialog(prompt, title, initial, capacity, true);
  // On a cancelled dialog the caller's answer string keeps its old text.
  if (dialog.DoModal(nullptr) != IDOK) return 0;
  if (answer) *answer = dialog.GetText();
  return 1;
}

PlotWindow* ViewerPlotHost::PlotWindowForView(const char* title, int windowArgument) {
  // viewWindow and options must be set before the call; otherwise no plot window is made.
  if (!viewWindow || !options) return nullptr;
  auto* window = new PlotWindow(viewWindow, view);
  if (window->Create(options, windowArgument)) window->SetTitle(title, 0);
  return window;
}

namespace {

// The simulation message window along the bottom of a plot window; closing
// it takes the pane off its plot window.
class ViewerMessagePane : public PlotMessagePane, public MessageTextWindowOwner {
 public:
  explicit ViewerMessagePane(PlotWindow* owner) : owner_(owner) {}
  // The pane owns its text window, so deleting the pane deletes the window too.
  ~ViewerMessagePane() override { delete window; }
  // The size Resize reports is dropped; the engine gets only the height, 0 while there is no text
  // window.
  int FitToOwner() override {
    int w = 0, h = 0;
    if (window) window->Resize(&w, &h);
    return Height();
  }
  int Height() const override { return window ? window->GetHeight() : 0; }
  HWND OwnerWindow() const override { return owner_->hwnd; }
  void CloseMessageTextWindow() override { owner_->RemoveMessagePane(); }

  MessageTextWindow* window = nullptr;

 private:
  PlotWindow* owner_;
};

}  // namespace

PlotMessagePane* ViewerPlotHost::MessagePaneCreate(PlotWindow* window, const char* text) {
  // The pane has to exist first because the text window takes it as its owner. Until Create
  // returns, the pane's window is null, which its methods allow for.
  auto* pane = new ViewerMessagePane(window);
  pane->window = MessageTextWindow::Create(pane, text);
  if (pane->window) return pane;
  delete pane;
  return nullptr;
}

void ViewerPlotHost::SectionSetRelease(XValueList* list, XAxisData* releasing) { ::SectionSetRelease(list, releasing); }

void ViewerPlotHost::SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) {
  ::SectionIndexesRelease(indexes, releasing);
}

namespace {

// The section stays the document's; null means no document or an index out of range.
const DataSection* LoadedSection(int index) {
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || index < 0 || index >= static_cast<int>(doc->sections.size())) return nullptr;
  return doc->sections[static_cast<std::size_t>(index)];
}

// name without its "@n" suffix, and the section index n - 1 it names (-1
// without a suffix).
std::string SectionSuffixSplit(const char* name, int* section) {
  *section = -1;
  // The last '@' counts, so an earlier one stays part of the name. "V(1)@3" gives "V(1)" and
  // section 2.
  const char* at = std::strrchr(name, '@');
  if (!at || !at[1]) return name;
  char* end = nullptr;
  const long n = std::strtol(at + 1, &end, 10);
  // The suffix must be a whole number from 1 to 100000. For "A@2x" or "A@0" the full name comes
  // back with section -1; the upper bound also keeps the value within an int.
  if (*end || n < 1 || n > 100000) return name;
  *section = static_cast<int>(n) - 1;
  return std::string(name, at);
}

// The last change at or before x of the events: its index, -1 when none.
std::int32_t LastChangeAtOrBefore(const SignalEvents& events, double x) {
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < events.count && events.At(i).time <= x; ++i) found = i;
  return found;
}

}  // namespace

int ViewerPlotHost::LoadedSectionMessageInfo(int index, LoadedSectionInfo* info) {
  const DataSection* s = LoadedSection(index);
  if (!s) return 0;
  info->xFirst = s->sweepStart;
  info->xLast = s->sweepEnd;
  info->ac = !s->analysisName.empty() && s->analysisName[0] == 'A' ? 1 : 0;
  // A section without subsections still counts as one span.
  info->spans = std::max<int>(1, static_cast<int>(s->subsections.size()));
  info->sweepName = s->sweepName;
  return 1;
}

int ViewerPlotHost::LoadedSectionPageInfo(int index, PageSectionInfo* info) {
  const DataSection* s = LoadedSection(index);
  if (!s) return 0;
  info->date = s->date;
  info->time = s->time;
  info->circuitTitle = s->circuitName;
  info->subtitle = s->subtitle;
  info->temperature = s->temperature;
  // Needs both an analysis name beginning with 'D' and a named secondary sweep.
  info->nestedSweep = !s->analysisName.empty() && s->analysisName[0] == 'D' && !s->secondarySweepName.empty();
  return 1;
}

int ViewerPlotHost::LoadedSectionMessage(int section, int span, int index, std::string* text) {
  const DataSection* s = LoadedSection(section);
  if (!s || !s->entry || !s->entry->reader) return 0;
  return s->entry->reader->MessageText(*s, span, index, text);
}

// Tries the digital variables by name first, then whether the name compiles as a trace expression.
int ViewerPlotHost::MessageNodeKnown(const char* name) {
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || !name || !*name) return 0;
  int section = -1;
  const std::string plain = SectionSuffixSplit(name, &section);
  for (const DigitalVariable& v : doc->digitalTable) {
    // With a suffix only that section's variables can match; without one, every section's do.
    if (!v.names || (section >= 0 && v.section != section)) continue;
    for (const std::string& n : *v.names)
      if (strcasecmp(n.c_str(), plain.c_str()) == 0) return 1;
  }
  CompiledCode code;
  // The full name is compiled, suffix included. Only success matters, so the compiled code is
  // dropped on return.
  return TraceExprCompile(name, CurrentExprEnvironment(0), &code) > 0 ? 1 : 0;
}

int ViewerPlotHost::TraceAdd(int plotIndex, const char* text, int drawMode, int traceLimit, int linkFlag) {
  return ::TraceAdd(plotIndex, text, drawMode, traceLimit, linkFlag);
}

// Finds the message in force at x: the signal's last change at or before x must be marked as
// extended, and the extended record of the same time supplies the number.
int ViewerPlotHost::DigitalMessageAt(int variable, double x, int* section, int* number) {
  const DUzavuZer* doc = CurrentDocument();
  if (!doc || variable < 0 || variable >= static_cast<int>(doc->digitalTable.size())) return 0;
  const DigitalVariable& v = doc->digitalTable[static_cast<std::size_t>(variable)];
  const DataSection* s = LoadedSection(v.section);
  if (!s || v.column < 0 || v.column >= static_cast<int>(s->digitalEvents.size())) return 0;
  const SignalEvents& events = s->digitalEvents[static_cast<std::size_t>(v.column)];
  const std::int32_t change = LastChangeAtOrBefore(events, x);
  // An ordinary change after a message hides it, because only the latest change is looked at.
  if (change < 0 || !(events.At(change).state & kSignalExtendedBit)) return 0;
  const double time = events.At(change).time;
  for (std::int32_t i = 0; i < events.extendedCount; ++i) {
    // The two lists are matched by exactly equal times, with no tolerance; the first match wins.
    if (events.ExtendedAt(i).time != time) continue;
    *section = v.section;
    *number = events.ExtendedAt(i).state;
    return 1;
  }
  return 0;
}
