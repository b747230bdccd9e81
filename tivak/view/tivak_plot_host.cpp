// The stimulus editor's side of the plot engine.
#include "tivak/view/tivak_plot_host.h"

#include "common/msgbox.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "tivak/view/axis_fit.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_window.h"
#include "winlayer/wl_status.h"
#include "zovad/app/section_set_release.h"
#include "zovad/data/value_parse.h"
#include "zovad/dialogs/small_dialogs.h"

namespace {

// Where trace is drawn in the current window: its plot and its position
// over the plot's y axes; false for a trace no plot shows as a stimulus
// (the time variable).
bool findTrace(const PlotTrace* trace, int* plotIndex, int* position) {
  // The search compares trace pointers, so it finds only a trace object held by the current
  // window's plots, not an equal copy. The first match wins. For the third trace of the second
  // plot it gives plotIndex 1 and position 2. When it answers false, neither output has been
  // written.
  const PlotWindowData* w = CurrentPlotData();
  if (!w || !trace) return false;
  for (int i = 0; i < w->plotCount; ++i) {
    const Plot* p = w->plots[i];
    // A slot of the plot table may be null. It is skipped but still counted, so plotIndex stays
    // the slot's own index.
    if (!p) continue;
    const int total = PlotTraceTotal(p);
    for (int k = 0; k < total; ++k) {
      if (PlotTraceAt(p, k) != trace) continue;
      *plotIndex = i;
      *position = k;
      return true;
    }
  }
  return false;
}

}  // namespace

TivakPlotHost::TivakPlotHost() = default;
TivakPlotHost::~TivakPlotHost() = default;

TivakPlotHost* tivakPlotHost() { return dynamic_cast<TivakPlotHost*>(GetPlotHost()); }

int TivakPlotHost::MessageBoxInfo(const char* caption, const char* text, HWND owner) {
  MsgBoxInfo(caption, text, owner);
  return MSGBOX_OK;
}

// Every answer other than OK comes back as cancel, so a caller has just two results to handle.
int TivakPlotHost::MessageBoxOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) {
  return MsgBoxOkCancel(caption, text, owner, defaultButton) == MSGBOX_OK ? MSGBOX_OK : MSGBOX_CANCEL;
}

void TivakPlotHost::MessageBoxWarning(const char* text, HWND owner) { MsgBoxWarning(text, owner); }

void TivakPlotHost::MessageBoxWarningCaption(const char* caption, const char* text, HWND owner) {
  MsgBoxWarningCaption(caption, text, owner);
}

int TivakPlotHost::ParseValueWithSuffix(const char* text, double* value, char* unit) {
  // The leading :: picks the global function. Without it the name would resolve to this method,
  // which would call itself without end.
  return ::ParseValueWithSuffix(text, value, unit);
}

void TivakPlotHost::ProcessPendingMessages() { PumpSuiteMessages(); }

int TivakPlotHost::TraceGetRange(PlotTrace* trace, int, double* min, double* max, PlotAxis*, PlotTrace*) {
  if (!trace) return 0;
  int plotIndex = 0, position = 0;
  // The state that belongs to the current window's records is preferred; the current state stands
  // in only when those records have none.
  const stimWindowState* state = stimWindowState::ofRecords(CurrentPlotData());
  if (!state) state = stimWindowState::current();
  // The order of the tests matters: analogAt runs only after findTrace has succeeded, since
  // plotIndex and position hold real values only then. A missing state, an undrawn trace and a
  // position without an analog stimulus all leave s null.
  stimBase* s = state && findTrace(trace, &plotIndex, &position) ? state->analogAt(plotIndex, position) : nullptr;
  if (!s) {
    // The time variable holds no values: its range is the one it was given.
    if (min) *min = trace->cachedMin;
    if (max) *max = trace->cachedMax;
    return 1;
  }
  double lo = 0, hi = 0;
  // On failure the cached range and the caller's min and max are left as they were.
  if (!stimValueRange(s, &lo, &hi)) return 0;
  // The range is worked out afresh at each call, whatever the recompute argument says, and the
  // cache is overwritten with it. For a stimulus the cached values are therefore written here but
  // not read.
  trace->cachedMin = lo;
  trace->cachedMax = hi;
  if (min) *min = lo;
  if (max) *max = hi;
  return 1;
}

int TivakPlotHost::PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int, double* min, double* max) {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || !plot || !yAxis) return 0;
  // stimAxisDataRange takes indexes, so the two pointers are first turned into positions in the
  // current window. A plot of another window, or an axis that is not among the plot's y axes, ends
  // in 0.
  for (int i = 0; i < w->plotCount; ++i) {
    if (w->plots[i] != plot) continue;
    for (int j = 0; j < plot->yAxisCount; ++j)
      if (plot->yAxes[j] == yAxis) return stimAxisDataRange(i, j, min, max) ? 1 : 0;
  }
  return 0;
}

// Stimuli are drawn from their own waveforms, never from a data file.
int TivakPlotHost::TraceDataFileNumber(const PlotTrace*) { return 0; }
int TivakPlotHost::PlotMaxTracesPerDataFile(const Plot*) { return 0; }
int TivakPlotHost::DataRowsLimited() { return 0; }
// Having no section is answered with -1 here, not 0, and start and end stay unwritten.
int TivakPlotHost::LoadedSectionTimeSpan(int, double*, double*) { return -1; }
int TivakPlotHost::DataFileSections(int, int*, int*) { return 0; }
double TivakPlotHost::DataRangeEnd() { return 0; }

// The digital rows are stimuli, not signals of loaded data: a name is
// never found among such signals, and a definition has nothing to expand.
int TivakPlotHost::DigitalSignalLookup(const char*, std::int32_t*, int, int* count) {
  // The count is cleared as well, so a caller that reads it without looking at the result sees no
  // matches.
  if (count) *count = 0;
  return 0;
}
int TivakPlotHost::DigitalSignalCount() { return 0; }
int TivakPlotHost::DigitalSignalSection(std::int32_t) { return 0; }
// Loading nothing succeeds, while a request for any column fails: count 0 gives 1, count 3 gives
// 0.
int TivakPlotHost::DigitalColumnsLoad(const std::int32_t*, int count) { return count == 0 ? 1 : 0; }
std::int32_t TivakPlotHost::DigitalSignalEvents(std::int32_t, const DigitalEventBlock** first) {
  // The block pointer is set to null to agree with the event count of 0.
  if (first) *first = nullptr;
  return 0;
}
void TivakPlotHost::DigitalSignalDropLast(std::int32_t) {}
// The text is left unchanged and reported as expanded; only a null pointer gives 0.
int TivakPlotHost::DefinitionTextExpand(std::string* text) { return text ? 1 : 0; }

Histogram* TivakPlotHost::HistogramCopy(const Histogram*) { return nullptr; }
void TivakPlotHost::HistogramFree(PlotTrace*) {}
void TivakPlotHost::HistogramDraw(int, int) {}

// As in ParseValueWithSuffix, the :: in the body keeps the call from coming back to this method.
void TivakPlotHost::SectionSetRelease(XValueList* list, XAxisData* releasing) { ::SectionSetRelease(list, releasing); }

void TivakPlotHost::SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) {
  ::SectionIndexesRelease(indexes, releasing);
}

// A null text becomes an empty one, so setText is not handed a null pointer.
void TivakPlotHost::StatusLineSetText(const char* text) { wlStatusLine::setText(text ? text : "", 0, 0); }

int TivakPlotHost::EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                                  std::string* answer) {
  CEditLineDlg dialog(prompt, title, initial, capacity, true);
  // Any result but IDOK returns before answer is touched, so the caller's string keeps its old
  // content.
  if (dialog.DoModal(mainWindow) != IDOK) return 0;
  if (answer) *answer = dialog.GetText();
  return 1;
}

PlotWindow* TivakPlotHost::PlotWindowForView(const char* title, int windowArgument) {
  // This test comes before the frame checks, so a makeWindow function is called even while
  // mdiClient or options is null and has to cope with that itself.
  if (makeWindow) return makeWindow(mdiClient, title ? title : "", windowArgument);
  if (!mdiClient || !options) return nullptr;
  stimPlotWindow* window = stimPlotWindow::make(mdiClient, options, windowArgument);
  // A window whose creation failed gets no title but is still returned, so a non-null result alone
  // does not mean that creation succeeded.
  if (window && !window->creationFailed) window->SetTitle(title ? title : "", 0);
  return window;
}

// The editor shows no simulation messages: no window asks for a pane.
PlotMessagePane* TivakPlotHost::MessagePaneCreate(PlotWindow*, const char*) { return nullptr; }

int TivakPlotHost::LoadedSectionMessageInfo(int, LoadedSectionInfo*) { return 0; }
int TivakPlotHost::LoadedSectionMessage(int, int, int, std::string*) { return 0; }
int TivakPlotHost::MessageNodeKnown(const char*) { return 0; }
// A plot's traces are stimuli placed by the editor's commands; a text adds
// none.
int TivakPlotHost::TraceAdd(int, const char*, int, int, int) { return -1; }
int TivakPlotHost::DigitalMessageAt(int, double, int*, int*) { return 0; }
int TivakPlotHost::LoadedSectionPageInfo(int, PageSectionInfo*) { return 0; }

// The value is only stored in printOrientation; no printer is addressed here.
void TivakPlotHost::PrinterSetOrientation(int orientation) { printOrientation = orientation; }

int TivakPlotHost::GroupAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale) {
  return stimAxisLayout(xAxis, xVariableSlot, xVariable, logScale);
}

int TivakPlotHost::AxisAutoScale(int plotIndex, int yAxisIndex, int recompute) {
  return tivak::PlotAxisAutoScale(plotIndex, yAxisIndex, recompute);
}
