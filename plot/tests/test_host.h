// The plot engine's host for its own tests: message boxes are recorded and
// answered from a queue; traces have their values preset by the tests, so
// a trace's range is the minimum and maximum of its values; there are no
// data files, histograms or views. PlotTestWindow gives a test a headless
// plot window with one plot laid out on an x variable.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/window/wintypes_ui.h"
#include "plot/model/digital_trace.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/canvas.h"
#include "plot/texts/page_texts.h"

namespace plottest {

class TestPlotHost : public PlotHost {
 public:
  TestPlotHost();
  ~TestPlotHost() override;

  int MessageBoxInfo(const char* caption, const char* text, HWND owner) override;
  int MessageBoxOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) override;
  void MessageBoxWarning(const char* text, HWND owner) override;
  // Recorded as "!caption|text": the mark tells it from an information box.
  void MessageBoxWarningCaption(const char* caption, const char* text, HWND owner) override;
  int ParseValueWithSuffix(const char* text, double* value, char* unit) override;
  // "%.*g" with digits digits.
  HWND MainWindow() override { return mainWindow; }
  void ProcessPendingMessages() override { ++pumped; }
  int TraceGetRange(PlotTrace* trace, int recompute, double* min, double* max, PlotAxis* xAxis,
                    PlotTrace* xVariable) override;
  int PlotAxisGetDataRange(Plot* plot, PlotAxis* yAxis, int recompute, double* min, double* max) override;
  int TraceDataFileNumber(const PlotTrace* trace) override;
  int PlotMaxTracesPerDataFile(const Plot* plot) override;
  int DataRowsLimited() override { return rowsLimited; }
  int LoadedSectionTimeSpan(int index, double* start, double* end) override;
  Histogram* HistogramCopy(const Histogram*) override { return nullptr; }
  void HistogramFree(PlotTrace*) override {}
  void HistogramDraw(int, int) override {}
  // The status line keeps its last text; the text dialog answers from
  // dialogAnswers (an empty queue cancels) and records its prompt and
  // title.
  void StatusLineSetText(const char* text) override { statusText = text ? text : ""; }
  int EditTextDialog(const char* prompt, const char* title, const char* initial, int capacity,
                     std::string* answer) override;
  PlotWindow* PlotWindowForView(const char* title, int windowArgument) override;
  void SetActivePlotWindow(PlotWindow* window) override { activeWindow = window; }
  // A pane of paneHeight pixels that records its text.
  PlotMessagePane* MessagePaneCreate(PlotWindow* window, const char* text) override;
  // The engine's tests have no document: the window's records are the only
  // holders of x value lists.
  void SectionSetRelease(XValueList* list, XAxisData* releasing) override;
  void SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) override;
  // The message sections below, their messages by span, and the nodes the
  // data knows; the texts given to TraceAdd; the marked changes.
  int LoadedSectionMessageInfo(int index, LoadedSectionInfo* info) override;
  int LoadedSectionMessage(int section, int span, int index, std::string* text) override;
  int MessageNodeKnown(const char* name) override;
  int TraceAdd(int plotIndex, const char* text, int drawMode, int traceLimit, int linkFlag) override;
  int DigitalMessageAt(int variable, double x, int* section, int* number) override;
  // The sections' page texts below, and the orientations written.
  int LoadedSectionPageInfo(int index, PageSectionInfo* info) override;
  void PrinterSetOrientation(int orientation) override { orientations.push_back(orientation); }
  TextOutFile* ViewerLogStream() override { return viewerLog; }
  // The program's trace rule and read-out look a test gives (by default the
  // engine's).
  const TraceStyleRule* TraceStyle() override { return traceStyle; }
  CursorReadoutLook ReadoutLook() override { return readoutLook; }
  bool MeasurementCursors() override { return measurementCursors; }
  // Digital signals from the table below: a name with "@" and its section
  // (counted from 1, when several sections are loaded) is one signal, a bare
  // name the group of every section's signal of that name.
  int DigitalSignalLookup(const char* name, std::int32_t* indexes, int room, int* count) override;
  int DigitalSignalCount() override { return static_cast<int>(signals.size()); }
  int DigitalSignalSection(std::int32_t index) override { return signals[static_cast<std::size_t>(index)].section; }
  int DigitalColumnsLoad(const std::int32_t* indexes, int count) override;
  std::int32_t DigitalSignalEvents(std::int32_t index, const DigitalEventBlock** first) override;
  void DigitalSignalDropLast(std::int32_t index) override;
  double DataRangeEnd() override { return rangeEnd; }
  int DefinitionTextExpand(std::string* text) override;
  int DataFileSections(int file, int* firstSection, int* sectionCount) override;

  // "caption|text" of every box shown.
  std::vector<std::string> boxes;
  // Answers of the next OK/Cancel boxes (1 when the queue is empty).
  std::deque<int> answers;
  HWND mainWindow = nullptr;
  int pumped = 0;
  // The view window that PlotWindowForView makes its plot window for, and
  // the options it creates it with.
  HWND viewWindow = nullptr;
  CDisplayOptions* options = nullptr;
  // Data file numbers by trace text ("" when a trace is not listed: 0).
  std::vector<std::pair<std::string, int>> dataFiles;
  PlotWindow* activeWindow = nullptr;
  // What DataRowsLimited answers, and the loaded sections: digital-only
  // ones with their time span (none: no section is loaded).
  int rowsLimited = 0;
  struct Section {
    bool digital;
    double start, end;
  };
  std::vector<Section> sections;
  int paneHeight = 40;
  // Loaded sections as the message list sees them, each with the message
  // texts of its spans.
  struct MessageSection {
    LoadedSectionInfo info;
    std::vector<std::vector<std::string>> spans;
  };
  std::vector<MessageSection> messageSections;
  std::vector<std::string> knownNodes;  // names with their "@n" suffix where given
  std::vector<std::pair<int, std::string>> tracesAdded;  // plot index, text
  // The last change at or before a time of a digital variable, marked with
  // a message of a section (from 0) when number is not 0.
  struct Change {
    int variable;
    double time;
    int section, number;
  };
  std::vector<Change> changes;
  // The digital signals: a name, its section (from 0) and its events (time,
  // state). A load of a signal with failLoad set fails.
  struct Signal {
    Signal(std::string n, int s, std::vector<std::pair<double, int>> e, bool fail = false)
        : name(std::move(n)), section(s), events(std::move(e)), failLoad(fail) {}
    std::string name;
    int section = 0;
    std::vector<std::pair<double, int>> events;
    bool failLoad = false;
    std::vector<DigitalEventBlock> blocks;  // made by DigitalSignalEvents
  };
  std::vector<Signal> signals;
  // The sections of the data files (first section from 1, count) for
  // file-section texts; the lookup counts the loaded sections in sections.
  std::vector<std::pair<int, int>> dataFileSections;
  double rangeEnd = 0;
  // The sections a printed page's header shows; the orientations given to
  // the printer defaults.
  std::vector<PageSectionInfo> pageSections;
  std::vector<int> orientations;
  int loads = 0;  // DigitalColumnsLoad calls
  // DefinitionTextExpand replaces each "#" by this text.
  std::string macro;
  std::vector<std::string> paneTexts;
  std::string statusText;
  // Answers of the next text dialogs: (1, text) for OK, (0, "") cancel.
  std::deque<std::pair<int, std::string>> dialogAnswers;
  // "prompt|title|initial|capacity" of every text dialog shown.
  std::vector<std::string> dialogs;
  // The program's own log (none unless a test opens one).
  TextOutFile* viewerLog = nullptr;
  // What MeasurementCursors answers.
  bool measurementCursors = true;
  const TraceStyleRule* traceStyle = nullptr;
  CursorReadoutLook readoutLook;

 private:
  PlotHost* previous_;
};

// A canvas that records what the engine draws (window coordinates) and
// draws it too.
class RecordingCanvas : public PlotCanvas {
 public:
  RecordingCanvas(HWND hwnd, const PlotColorSet& colors) : PlotCanvas(1, hwnd, colors, nullptr, nullptr, 1) {}
  struct Call {
    int a, b, c, d;  // line ends / point and selector / box
    std::string text;
  };
  void Line(int x1, int y1, int x2, int y2) override;
  void Point(int x, int y, int selector) override;
  void Text(int x, int y, const char* text, int length) override;
  void FillBackground(int left, int top, int right, int bottom) override;
  void Clear();

  std::vector<Call> lines, points, texts, fills;
};

// A trace with preset values (kind 1).
PlotTrace* MakeTrace(const char* text, const std::vector<double>& values);

// A headless window of width x height with one plot on an x variable of
// the given values, laid out; traces added with AddTrace.
class PlotTestWindow {
 public:
  PlotTestWindow(int width, int height, const std::vector<double>& x, int logX = 0);
  ~PlotTestWindow();
  PlotTestWindow(const PlotTestWindow&) = delete;
  PlotTestWindow& operator=(const PlotTestWindow&) = delete;

  // Adds a trace to y axis j of plot 0 (range mode AUTO) and lays out again.
  PlotTrace* AddTrace(const char* text, const std::vector<double>& values, int axis = 0);
  // Lays out the window: plot bands, x axis, y axes.
  void Layout();
  // Clears the window and draws plot 0: axes, grid, legend and traces.
  void Draw();
  // Puts a recording canvas in place of the window's screen canvas (until
  // the test window goes).
  RecordingCanvas& Record();
  // The colour at a device point / a window point (0xRRGGBB).
  unsigned DevicePixel(int x, int y);
  unsigned WindowPixel(int x, int y);
  Plot& plot() { return *data.plots[0]; }

  kstv::testing::TestDir dir;
  TestPlotHost host;
  std::unique_ptr<CDisplayOptions> options;
  PlotWindowData data;
  CursorState cursors;
  HWND hwnd = nullptr;
  int logX;

 private:
  std::unique_ptr<RecordingCanvas> recording_;
  PlotCanvas* screen_ = nullptr;
};

// The colour of a named colour as 0xRRGGBB.
unsigned Rgb(int r, int g, int b);

}  // namespace plottest
