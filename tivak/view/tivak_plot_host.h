// What the stimulus editor gives the plot engine (plot/model/plot_host.h):
// its message boxes and number reader, its frame and status line, the plot
// windows (MDI children of the frame), and the ranges of its traces, which
// are stimuli: an analog trace's values come from its stimulus's waveform
// (the state's table of the plot says which), the time axis's from the
// stimuli's end times. The editor loads no simulation data: it has no data
// files, sections, digital signals of a data file, histograms or simulation
// messages, and the host answers the engine's questions about them as a
// program without any.
#pragma once

#include <functional>

#include "plot/model/plot_host.h"

class CDisplayOptions;

class TivakPlotHost : public PlotHost {
 public:
  TivakPlotHost();
  ~TivakPlotHost() override;

  int MessageBoxInfo(const char* caption, const char* text, HWND owner) override;
  int MessageBoxOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) override;
  void MessageBoxWarning(const char* text, HWND owner) override;
  void MessageBoxWarningCaption(const char* caption, const char* text, HWND owner) override;
  int ParseValueWithSuffix(const char* text, double* value, char* unit) override;
  HWND MainWindow() override { return mainWindow; }
  void ProcessPendingMessages() override;
  // A stimulus trace: the range of its stimulus (the x variable: its cached
  // range); 0 when the stimulus has none.
  int TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis,
                    PlotTrace* xVariable) override;
  // Over the stimuli of the axis's traces.
  int PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int recompute, double* min, double* max) override;
  int TraceDataFileNumber(const PlotTrace* trace) override;
  int PlotMaxTracesPerDataFile(const Plot* plot) override;
  int DataRowsLimited() override;
  int LoadedSectionTimeSpan(int index, double* start, double* end) override;
  int DigitalSignalLookup(const char* name, std::int32_t* indexes, int room, int* count) override;
  int DigitalSignalCount() override;
  int DigitalSignalSection(std::int32_t index) override;
  int DigitalColumnsLoad(const std::int32_t* indexes, int count) override;
  std::int32_t DigitalSignalEvents(std::int32_t index, const DigitalEventBlock** first) override;
  void DigitalSignalDropLast(std::int32_t index) override;
  double DataRangeEnd() override;
  int DefinitionTextExpand(std::string* text) override;
  int DataFileSections(int file, int* firstSection, int* sectionCount) override;
  // No trace of the editor has a histogram: nothing to copy, free or draw.
  Histogram* HistogramCopy(const Histogram* histogram) override;
  void HistogramFree(PlotTrace* trace) override;
  void HistogramDraw(int plotIndex, int tracePosition) override;
  void SectionSetRelease(XValueList* list, XAxisData* releasing) override;
  void SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) override;
  // The frame's status line (winlayer/wl_status.h), its default pane.
  void StatusLineSetText(const char* text) override;
  int EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                     std::string* answer) override;
  // A new stimulus plot window titled title: made by makeWindow when it is
  // set, else an MDI child of mdiClient (stimPlotWindow::make); null
  // without a frame.
  PlotWindow* PlotWindowForView(const char* title, int windowArgument) override;
  void SetActivePlotWindow(PlotWindow* window) override { activePlotWindow = window; }
  PlotMessagePane* MessagePaneCreate(PlotWindow* window, const char* text) override;
  int LoadedSectionMessageInfo(int index, LoadedSectionInfo* info) override;
  int LoadedSectionMessage(int section, int span, int index, std::string* text) override;
  int MessageNodeKnown(const char* name) override;
  int TraceAdd(int plotIndex, const char* text, int drawMode, int traceLimit, int linkFlag) override;
  int DigitalMessageAt(int variable, double x, int* section, int* number) override;
  int LoadedSectionPageInfo(int index, PageSectionInfo* info) override;
  void PrinterSetOrientation(int orientation) override;
  // The editor's own axis fitting (tivak/view/axis_fit.h) wherever the
  // engine lays out a group's x axis or scales a y axis.
  int GroupAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale) override;
  int AxisAutoScale(int plotIndex, int yAxisIndex, int recompute) override;
  // The editor's traces are drawn from their stimuli and hold no data
  // points for the measurement cursors to read: the cursors stay off.
  bool MeasurementCursors() override { return false; }

  // Set by the program once its frame exists (none owned).
  HWND mainWindow = nullptr;
  HWND mdiClient = nullptr;
  CDisplayOptions* options = nullptr;
  // How the program makes its plot windows when not in the way above
  // (mdiClient, title, the engine's window argument); unset by default.
  std::function<PlotWindow*(HWND mdiClient, const char* title, int windowArgument)> makeWindow;
  PlotWindow* activePlotWindow = nullptr;
  int printOrientation = 1;
};

// The stimulus editor's installed host: the engine's host when it is one of
// these, else null.
TivakPlotHost* tivakPlotHost();
