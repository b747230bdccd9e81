// What the model editor gives the plot engine (plot/model/plot_host.h): its
// message boxes and number reader, its frame, the ranges of the model
// traces the part's kinds computed, the status line, and the plot windows,
// which are MDI children of the frame (parts/view/plot_window.h). The
// model editor loads no simulation data: it has no data files, sections,
// digital signals, histograms or simulation messages, and the host answers
// the engine's questions about them as a program without any.
#pragma once

#include "plot/model/plot_host.h"

class CDisplayOptions;
class deviceMgr;

class PartsPlotHost : public PlotHost {
 public:
  PartsPlotHost();
  ~PartsPlotHost() override;

  int MessageBoxInfo(const char* caption, const char* text, HWND owner) override;
  int MessageBoxOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) override;
  void MessageBoxWarning(const char* text, HWND owner) override;
  void MessageBoxWarningCaption(const char* caption, const char* text, HWND owner) override;
  int ParseValueWithSuffix(const char* text, double* value, char* unit) override;
  HWND MainWindow() override { return mainWindow; }
  void ProcessPendingMessages() override;
  // Over the values the trace holds (the kinds compute them beforehand).
  int TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis,
                    PlotTrace* xVariable) override;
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
  Histogram* HistogramCopy(const Histogram* histogram) override;
  void HistogramFree(PlotTrace* trace) override;
  void HistogramDraw(int plotIndex, int tracePosition) override;
  void SectionSetRelease(XValueList* list, XAxisData* releasing) override;
  void SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) override;
  // The frame's status line (winlayer/wl_status.h), its default pane.
  void StatusLineSetText(const char* text) override;
  int EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                     std::string* answer) override;
  // A new MDI child "PWplot" of mdiClient (ptPlotWindow::make); null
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

  // Set by the program once its frame exists (none owned).
  HWND mainWindow = nullptr;
  HWND mdiClient = nullptr;
  CDisplayOptions* options = nullptr;
  // The part in hand is the manager's; without one no part is edited.
  deviceMgr* manager = nullptr;
  // The plot window made current last.
  PlotWindow* activePlotWindow = nullptr;
  // The orientation the last print asked for (1 portrait, 2 landscape).
  int printOrientation = 1;
};

// The model editor's installed host: the engine's host when it is one of
// these, else null.
PartsPlotHost* partsPlotHost();
