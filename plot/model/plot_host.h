// What the plot engine asks of the program it is built into. The waveform
// viewer fills this interface (zovad/app), and so do the model and stimulus
// editors and the engine's own tests; the engine calls nothing of a program
// in any other way. The program installs its host once at start-up, before
// the first plot is made.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/wintypes_ui.h"

struct Plot;
struct DigitalEventBlock;
struct PlotTrace;
struct Histogram;
struct XValueList;
class XAxisData;
class PlotAxis;
class PlotWindow;
struct PageSectionInfo;
class TextOutFile;
class TraceStyleRule;

// What the cursor read-out tool window looks like in the program that shows
// it: its caption, its window class and whether it has the small caption
// of a tool window. By default the viewer's.
struct CursorReadoutLook {
  const char* caption = "Zovad Cursor";
  const char* windowClass = "KstvCursorReadout";
  bool toolWindow = true;
  // Whether the 200 x 50 of a read-out without lines and the screen's top
  // edge it is kept below are those of its window rectangle, caption
  // included (the model editor's), or of its client area (the viewer's).
  bool windowSizes = false;
};

// The pane of simulation messages along the bottom of a plot window, made
// by the program (PlotHost::MessagePaneCreate) and deleted by the window.
class PlotMessagePane {
 public:
  virtual ~PlotMessagePane();
  // Fits the pane to the window's client area again; its new height.
  virtual int FitToOwner() = 0;
  // Height in pixels, taken off the bottom of the plots.
  virtual int Height() const = 0;

  // The text it shows (kept by whoever gave it to the window; lines end
  // with a line break), set by the window; printing writes it too.
  const char* text = nullptr;
};

// What the simulation message list (plot/model/sim_messages.h) reads of
// one loaded section.
struct LoadedSectionInfo {
  double xFirst = 0, xLast = 0;  // the section's first and last x value
  int ac = 0;                    // 1 for an AC analysis (x on a logarithmic scale)
  int spans = 1;                 // message spans: its subsections, or 1 without any
  std::string sweepName;         // name of its sweep variable
};

class PlotHost {
 public:
  virtual ~PlotHost();

  // --- message boxes ---
  // Information box (information beep and icon, OK); answers the box's result.
  virtual int MessageBoxInfo(const char* caption, const char* text, HWND owner) = 0;
  // OK/Cancel question box: 1 for OK, 2 for Cancel. defaultButton 2 makes
  // Cancel the default.
  virtual int MessageBoxOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) = 0;
  // Warning box without caption.
  virtual void MessageBoxWarning(const char* text, HWND owner) = 0;
  // Warning box (warning beep and icon, OK) under a caption.
  virtual void MessageBoxWarningCaption(const char* caption, const char* text, HWND owner) = 0;

  // --- numbers ---
  // A number with an optional scale suffix, "dB" and unit letter: 1 and the
  // value and unit letter (' ' none, 'x' unknown), or 0 with nothing written.
  virtual int ParseValueWithSuffix(const char* text, double* value, char* unit) = 0;

  // --- command playback ---
  // The window that menu commands of a command file are sent to.
  virtual HWND MainWindow() = 0;
  // Called before each command line: one look at the program's queue, so
  // that what other programs send is delivered during a long run; the
  // user's input and the program's own posted work wait for the message
  // loop after the run.
  virtual void ProcessPendingMessages() = 0;

  // --- traces, ranges and data files ---
  // Value range of a trace, computing its values when it has none: 1, or 0
  // when they cannot be computed.
  virtual int TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis,
                            PlotTrace* xVariable) = 0;
  // Range of the data of a y axis: 1, or 0 when there is none.
  virtual int PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int recompute, double* min, double* max) = 0;
  // 1 + the number of the one data file all the trace's variables come
  // from, 0 when they come from none or several.
  virtual int TraceDataFileNumber(const PlotTrace* trace) = 0;
  // The largest number of the plot's traces that share one data file.
  virtual int PlotMaxTracesPerDataFile(const Plot* plot) = 0;
  // 1 while the loaded data is limited to part of its rows (a data file
  // still being written), else 0.
  virtual int DataRowsLimited() = 0;
  // Loaded section index: -1 past the last section, 0 for a section with
  // analog data, 1 for a digital-only one with its time span start..end.
  virtual int LoadedSectionTimeSpan(int index, double* start, double* end) = 0;

  // --- digital signals (the digital variable table of the loaded data) ---
  // Looks a signal name up as trace expressions look up variables: 0 not
  // found; 1 one signal (a name with its section) in indexes[0]; 2 a group of
  // one signal per section, in section order. *count indexes are written, at
  // most room (a longer group counts as not found).
  virtual int DigitalSignalLookup(const char* name, std::int32_t* indexes, int room, int* count) = 0;
  // Number of digital signals of the loaded data.
  virtual int DigitalSignalCount() = 0;
  // The loaded section (counted from 0) that signal index belongs to.
  virtual int DigitalSignalSection(std::int32_t index) = 0;
  // Has the events of the signals in memory: 1, or 0 when they cannot be
  // read.
  virtual int DigitalColumnsLoad(const std::int32_t* indexes, int count) = 0;
  // The number of events of signal index, with its first block of 64 in
  // *first (the blocks linked through next).
  virtual std::int32_t DigitalSignalEvents(std::int32_t index, const DigitalEventBlock** first) = 0;
  // Drops the last event of signal index (the end-of-data mark before new
  // rows are appended).
  virtual void DigitalSignalDropLast(std::int32_t index) = 0;
  // The final x value the first loaded section's header announces.
  virtual double DataRangeEnd() = 0;
  // The program's expansions of a definition list from a display file (its
  // macros and data-file references): 1, or 0 when the text is invalid.
  virtual int DefinitionTextExpand(std::string* text) = 0;
  // Data file k (counted from 1): 1 with its first section (counted from 1
  // over all loaded files) and its number of sections; 0 for no such file.
  virtual int DataFileSections(int file, int* firstSection, int* sectionCount) = 0;

  // --- histograms ---
  // A deep copy of a trace's histogram, or null when storage runs out.
  virtual Histogram* HistogramCopy(const Histogram* histogram) = 0;
  // Frees the trace's histogram and unlinks it from the plots that show it.
  virtual void HistogramFree(PlotTrace* trace) = 0;
  // Draws the trace (position over the plot's y axes) as its histogram.
  virtual void HistogramDraw(int plotIndex, int tracePosition) = 0;

  // --- x data lists (plot/model/x_axis_data.h) ---
  // Gives up one hold on an x value list: counts its holders (the current
  // window's x data records, releasing when named, and the program's own
  // holders) and frees the list when the count is exactly 1.
  virtual void SectionSetRelease(XValueList* list, XAxisData* releasing) = 0;
  // The same for a section index list (sectionIndexes fields only).
  virtual void SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) = 0;

  // --- the viewer's status line and text entry ---
  // Shows text in the default pane of the status line; "" clears it.
  virtual void StatusLineSetText(const char* text) = 0;
  // The one-line text entry dialog with prompt, title and initial text,
  // taking at most capacity characters: 1 with the entered text in
  // *answer after OK, 0 when it was cancelled.
  virtual int EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                             std::string* answer) = 0;

  // --- plot windows ---
  // Gives the view being opened its plot window (made and created with the
  // program's display options and windowArgument) titled title; null when
  // there is no view or the window could not be created.
  virtual PlotWindow* PlotWindowForView(const char* title, int windowArgument) = 0;
  // Records window as the viewer's active plot window.
  virtual void SetActivePlotWindow(PlotWindow* window) = 0;
  // The message pane showing text (kept by the caller) at the bottom of
  // window; null when it could not be made (the program has said why).
  virtual PlotMessagePane* MessagePaneCreate(PlotWindow* window, const char* text) = 0;

  // --- simulation messages (plot/model/sim_messages.h) ---
  // Loaded section index (from 0): 1 with *info, 0 past the last section.
  virtual int LoadedSectionMessageInfo(int index, LoadedSectionInfo* info) = 0;
  // Message number index (from 0) of span span of loaded section section:
  // 1 with its text (entries "KEY=value" each ended by a NUL), 0 when
  // there is none.
  virtual int LoadedSectionMessage(int section, int span, int index, std::string* text) = 0;
  // 1 when name (with its "@n" section suffix) is a digital variable of
  // the loaded data or compiles as a trace expression, else 0.
  virtual int MessageNodeKnown(const char* name) = 0;
  // Adds the traces of text to plot plotIndex as the add-trace command
  // does (drawMode, traceLimit, linkFlag as there): 0, or -1 when refused.
  virtual int TraceAdd(int plotIndex, const char* text, int drawMode, int traceLimit, int linkFlag) = 0;
  // The message behind the last change at or before x of digital variable
  // variable: 1 with the variable's section index (from 0) and the message
  // number, when that change is a message marker whose time is in the
  // variable's message index; else 0.
  virtual int DigitalMessageAt(int variable, double x, int* section, int* number) = 0;

  // --- printing (plot/window/page_printer.h) ---
  // Loaded section index (from 0): 1 with what a printed page's header
  // shows of it (plot/texts/page_texts.h), 0 past the last section.
  virtual int LoadedSectionPageInfo(int index, PageSectionInfo* info) = 0;
  // Writes orientation (1 portrait, 2 landscape) into the program's
  // printer defaults; nothing when the program keeps none.
  virtual void PrinterSetOrientation(int orientation) = 0;

  // --- the program's own log ---
  // A log of the program apart from the command log, open only when the
  // program opened one (the y-axis choice is written to it); null, as by
  // default, while none is open.
  virtual TextOutFile* ViewerLogStream() { return nullptr; }

  // --- the program's look of plots and read-outs ---
  // The program's own rule for trace colour numbers and automatic symbols
  // (plot/render/trace_drawing.h); null, as by default, for the engine's.
  virtual const TraceStyleRule* TraceStyle() { return nullptr; }
  // The cursor read-out window's caption, class and frame.
  virtual CursorReadoutLook ReadoutLook() { return {}; }

  // --- the program's axis fitting ---
  // Where the engine lays out the x axis of a group of plots (drawing a
  // window, rescaling or redrawing a group) and scales a y axis: the
  // engine's PlotComputeAxisLayout and PlotAxisAutoScale (as by default),
  // or a program's own fitting with their arguments and answers.
  virtual int GroupAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale);
  virtual int AxisAutoScale(int plotIndex, int yAxisIndex, int recompute);
  // Whether the measurement cursors can switch on: a program whose traces
  // hold no data points to read (the stimulus editor draws its traces from
  // their definitions) answers false, and switching them on then answers 0
  // and shows no cursor, read-out or cursor window.
  virtual bool MeasurementCursors() { return true; }
};

// The installed host's GroupAxisLayout and AxisAutoScale; the engine's own
// without a host.
int PlotGroupAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale);
int PlotGroupAxisAutoScale(int plotIndex, int yAxisIndex, int recompute);

// One look at the program's queue, taking nothing but the suite's notices,
// which the application manager posts and which are handled at once (a
// quit among them stays for the message loop): what a host's
// ProcessPendingMessages does in every program of the suite.
void PumpSuiteMessages();

// The installed host (null before a program installs one).
void SetPlotHost(PlotHost* host);
PlotHost* GetPlotHost();
// The installed host; a program that draws plots without one is broken.
PlotHost& Host();
