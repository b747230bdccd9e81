// What the waveform viewer gives the plot engine (plot/model/plot_host.h):
// its message boxes, its number reader, its main window, the trace and axis
// ranges of its data, and the plot window of the view being opened.
#pragma once

#include "plot/model/plot_host.h"

class CDisplayOptions;

class ViewerPlotHost : public PlotHost {
 public:
  int MessageBoxInfo(const char* caption, const char* text, HWND owner) override;
  int MessageBoxOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) override;
  void MessageBoxWarning(const char* text, HWND owner) override;
  void MessageBoxWarningCaption(const char* caption, const char* text, HWND owner) override;
  int ParseValueWithSuffix(const char* text, double* value, char* unit) override;
  // The engineering form with the value's own magnitude and no unit; the
  // exponential form (digits - 2 digits) below 1e-15 and above 1e14.
  HWND MainWindow() override { return mainWindow; }
  void ProcessPendingMessages() override;
  int TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis,
                    PlotTrace* xVariable) override;
  int PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int recompute, double* min, double* max) override;
  // Over the trace's code lists, each column's data file is found by the
  // name of its section's file (FindDataFileIndex, 1-based): 1 + that
  // number when exactly one file occurs (so the first file gives 2), 0
  // when none or several do.
  int TraceDataFileNumber(const PlotTrace* trace) override;
  // Per data file of the current document, the plot's traces whose number
  // names it: the largest count.
  int PlotMaxTracesPerDataFile(const Plot* plot) override;
  // The current document's data files and sections.
  int DataRowsLimited() override;
  int LoadedSectionTimeSpan(int index, double* start, double* end) override;
  Histogram* HistogramCopy(const Histogram* histogram) override;
  void HistogramFree(PlotTrace* trace) override;
  void HistogramDraw(int plotIndex, int tracePosition) override;
  // The status line of the data loading (StatusLineShowText); the text
  // entry is the one-line edit dialog (CEditLineDlg).
  void StatusLineSetText(const char* text) override;
  int EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                     std::string* answer) override;
  PlotWindow* PlotWindowForView(const char* title, int windowArgument) override;
  void SetActivePlotWindow(PlotWindow* window) override { activePlotWindow = window; }
  // The simulation message window (MessageTextWindow) as the pane.
  PlotMessagePane* MessagePaneCreate(PlotWindow* window, const char* text) override;
  void SectionSetRelease(XValueList* list, XAxisData* releasing) override;
  void SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) override;
  // The simulation messages of the current document's sections, its
  // variables and TraceAdd.
  int LoadedSectionMessageInfo(int index, LoadedSectionInfo* info) override;
  int LoadedSectionMessage(int section, int span, int index, std::string* text) override;
  int MessageNodeKnown(const char* name) override;
  int TraceAdd(int plotIndex, const char* text, int drawMode, int traceLimit, int linkFlag) override;
  int DigitalMessageAt(int variable, double x, int* section, int* number) override;
  // The page texts of the current document's sections; the viewer keeps no
  // printer defaults of its own, so the orientation goes nowhere.
  int LoadedSectionPageInfo(int index, PageSectionInfo* info) override;
  void PrinterSetOrientation(int) override {}
  // The digital variable table of the current document
  // (viewer_digital_signals.cpp).
  int DigitalSignalLookup(const char* name, std::int32_t* indexes, int room, int* count) override;
  int DigitalSignalCount() override;
  int DigitalSignalSection(std::int32_t index) override;
  int DigitalColumnsLoad(const std::int32_t* indexes, int count) override;
  std::int32_t DigitalSignalEvents(std::int32_t index, const DigitalEventBlock** first) override;
  void DigitalSignalDropLast(std::int32_t index) override;
  double DataRangeEnd() override;
  int DefinitionTextExpand(std::string* text) override;
  int DataFileSections(int file, int* firstSection, int* sectionCount) override;

  HWND mainWindow = nullptr;
  // The window of the view being opened and the options its plot window is
  // made with.
  HWND viewWindow = nullptr;
  void* view = nullptr;
  CDisplayOptions* options = nullptr;
  // The plot window made current last.
  PlotWindow* activePlotWindow = nullptr;
};
