// The model editor's side of the plot engine.
#include "parts/view/parts_plot_host.h"

#include "common/msgbox.h"
#include "plot/model/plot_records.h"
#include "plot/render/histogram_drawing.h"
#include "plot/window/plot_window.h"
#include "parts/view/plot_window.h"
#include "winlayer/wl_status.h"
#include "zovad/app/section_set_release.h"
#include "zovad/data/histogram.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/data/value_parse.h"
#include "zovad/dialogs/small_dialogs.h"

// Gives the plot engine its answers for the model editor. Many members forward unchanged to a
// global function, while those about data files, sections, digital signals and messages return
// fixed "nothing here" results. New plot windows need mdiClient and options, which the program
// sets from outside, and PlotWindowForView returns null until both are there. The engine reaches
// this object through GetPlotHost, and the model editor's own code through partsPlotHost.
PartsPlotHost::PartsPlotHost() = default;
PartsPlotHost::~PartsPlotHost() = default;

// The cast passes a null host through as null, so callers need one test for both "no host" and
// "another kind of host".
PartsPlotHost* partsPlotHost() { return dynamic_cast<PartsPlotHost*>(GetPlotHost()); }

int PartsPlotHost::MessageBoxInfo(const char* caption, const char* text, HWND owner) {
  MsgBoxInfo(caption, text, owner);
  // The engine expects a button code, and an information box has just one outcome, so OK is
  // returned whatever happened.
  return MSGBOX_OK;
}

int PartsPlotHost::MessageBoxOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) {
  // Every result other than OK is folded into Cancel, so the engine sees two values and a failed
  // box counts as a refusal.
  return MsgBoxOkCancel(caption, text, owner, defaultButton) == MSGBOX_OK ? MSGBOX_OK : MSGBOX_CANCEL;
}

void PartsPlotHost::MessageBoxWarning(const char* text, HWND owner) { MsgBoxWarning(text, owner); }

void PartsPlotHost::MessageBoxWarningCaption(const char* caption, const char* text, HWND owner) {
  MsgBoxWarningCaption(caption, text, owner);
}

int PartsPlotHost::ParseValueWithSuffix(const char* text, double* value, char* unit) {
  // The leading :: picks the global function; without it the member of the same name would call
  // itself without end. The same holds for the other forwarding members below.
  return ::ParseValueWithSuffix(text, value, unit);
}

void PartsPlotHost::ProcessPendingMessages() { PumpSuiteMessages(); }

int PartsPlotHost::TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis,
                                 PlotTrace* xVariable) {
  return ::TraceGetRange(trace, recompute, min, max, xAxis, xVariable);
}

int PartsPlotHost::PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int recompute, double* min, double* max) {
  return ::PlotAxisGetDataRange(plot, yAxis, recompute, min, max);
}

// The model traces come from the part's equations, never from a data file.
int PartsPlotHost::TraceDataFileNumber(const PlotTrace*) { return 0; }
int PartsPlotHost::PlotMaxTracesPerDataFile(const Plot*) { return 0; }
int PartsPlotHost::DataRowsLimited() { return 0; }
// Fails with -1, not 0, and leaves start and end unwritten, so a caller must test the result
// before reading them.
int PartsPlotHost::LoadedSectionTimeSpan(int, double*, double*) { return -1; }
int PartsPlotHost::DataFileSections(int, int*, int*) { return 0; }
double PartsPlotHost::DataRangeEnd() { return 0; }

// No digital signal is loaded: a name is never found, and a definition
// has nothing to expand.
int PartsPlotHost::DigitalSignalLookup(const char*, std::int32_t*, int, int* count) {
  // Zeroed for callers that read the count instead of the result; indexes is left as it was.
  if (count) *count = 0;
  return 0;
}
int PartsPlotHost::DigitalSignalCount() { return 0; }
int PartsPlotHost::DigitalSignalSection(std::int32_t) { return 0; }
// Loading no columns succeeds: count 0 gives 1, while count 3 gives 0 because none of the three
// can be found.
int PartsPlotHost::DigitalColumnsLoad(const std::int32_t*, int count) { return count == 0 ? 1 : 0; }
std::int32_t PartsPlotHost::DigitalSignalEvents(std::int32_t, const DigitalEventBlock** first) {
  // A null first block matches the returned count of 0, so a walk over the blocks ends at once.
  if (first) *first = nullptr;
  return 0;
}
void PartsPlotHost::DigitalSignalDropLast(std::int32_t) {}
// The text stays as it is and this counts as success; only a null pointer gives 0.
int PartsPlotHost::DefinitionTextExpand(std::string* text) { return text ? 1 : 0; }

Histogram* PartsPlotHost::HistogramCopy(const Histogram* histogram) { return ::HistogramCopy(histogram); }
void PartsPlotHost::HistogramFree(PlotTrace* trace) { ::HistogramFree(trace); }

void PartsPlotHost::HistogramDraw(int plotIndex, int tracePosition) {
  const PlotWindowData* w = CurrentPlotData();
  // The index is checked before plots is read: with plotCount 2, indexes 0 and 1 pass, while -1
  // and 2 give a null plot and nothing is drawn.
  const Plot* plot = w && plotIndex >= 0 && plotIndex < w->plotCount ? w->plots[plotIndex] : nullptr;
  if (const PlotTrace* trace = plot ? PlotTraceAt(plot, tracePosition) : nullptr; trace && trace->histogram)
    ::HistogramDraw(plotIndex, *trace->histogram);
}

void PartsPlotHost::SectionSetRelease(XValueList* list, XAxisData* releasing) { ::SectionSetRelease(list, releasing); }

void PartsPlotHost::SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) {
  ::SectionIndexesRelease(indexes, releasing);
}

// Null text is shown as an empty line.
void PartsPlotHost::StatusLineSetText(const char* text) { wlStatusLine::setText(text ? text : "", 0, 0); }

int PartsPlotHost::EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                                  std::string* answer) {
  CEditLineDlg dialog(prompt, title, initial, capacity, true);
  // On any end but OK the caller's answer keeps its old value. The text is read while the dialog
  // object still exists.
  if (dialog.DoModal(mainWindow) != IDOK) return 0;
  if (answer) *answer = dialog.GetText();
  return 1;
}

PlotWindow* PartsPlotHost::PlotWindowForView(const char* title, int windowArgument) {
  if (!mdiClient || !options) return nullptr;
  ptPlotWindow* window = ptPlotWindow::make(mdiClient, options, windowArgument);
  // A window whose creation failed is returned too, but untitled, so a caller has to test
  // creationFailed as well as null.
  if (window && !window->creationFailed) window->SetTitle(title, 0);
  return window;
}

// The model editor shows no simulation messages, so no window asks for a
// pane; a request gets none.
PlotMessagePane* PartsPlotHost::MessagePaneCreate(PlotWindow*, const char*) { return nullptr; }

int PartsPlotHost::LoadedSectionMessageInfo(int, LoadedSectionInfo*) { return 0; }
int PartsPlotHost::LoadedSectionMessage(int, int, int, std::string*) { return 0; }
int PartsPlotHost::MessageNodeKnown(const char*) { return 0; }
// Traces of the model editor are the kinds' model curves; a message's
// node adds none.
int PartsPlotHost::TraceAdd(int, const char*, int, int, int) { return -1; }
int PartsPlotHost::DigitalMessageAt(int, double, int*, int*) { return 0; }
int PartsPlotHost::LoadedSectionPageInfo(int, PageSectionInfo*) { return 0; }

// Only stores the value, without a range check.
void PartsPlotHost::PrinterSetOrientation(int orientation) { printOrientation = orientation; }
