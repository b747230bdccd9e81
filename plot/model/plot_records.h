// The plot records: one tree of plain records per plot window. The window's
// PlotWindowData owns a PlotDevice and up to twenty Plots (from the bottom of
// the window upwards); a Plot shares its x axis and x variable with the other
// plots of its group, owns up to three y axes with their traces and may own a
// digital area. The engine works on one window at a time: the records of the
// current window are reached through g_plotCurrent, which the window layer
// switches around every drawing pass and event.
//
// Units: device coordinates are integers with y growing upwards from the
// bottom of the device area; world values are data values on an axis (volts,
// seconds, hertz ...). A value above kMissingLimit marks a point without a
// value; ranges start from +1e30 (minimum) and -1e30 (maximum).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/ptrlist.h"

class PlotWindow;
struct Histogram;  // bins of a histogram trace, made by the histogram code
struct PlotTrace;
struct DigitalTrace;
struct PlotLabel;
struct SelectionOutline;

constexpr int kMaxPlots = 20;
constexpr int kMaxYAxes = 3;
constexpr int kMaxTraceMarks = 30;
constexpr int kMinTracesPerAxis = 100;
constexpr int kMinDigitalTraces = 75;
constexpr double kMissingValue = 1e31;   // what the evaluator writes for "no value"
constexpr double kMissingLimit = 9e30;   // values above it count as missing
constexpr double kRangeStart = 1e30;     // minimum searches start here, maxima at -1e30
constexpr std::int32_t kPenToggleEnd = 2147483647;

// Range modes of an axis.
constexpr std::int16_t kRangeManual = 2;
constexpr std::int16_t kRangeAuto = 3;
constexpr std::int16_t kRangeNone = 4;
// Kinds of x axis (xMode).
constexpr std::int16_t kXModeNormal = 0;
constexpr std::int16_t kXModeHistogram = 1;
constexpr std::int16_t kXModeFourier = 5;

// The output surface the plots are laid out for: the screen, a printer or a
// clipboard canvas. Sizes in device units (pixels), resolutions in pixels
// per inch.
struct PlotDevice {
  const char* name = "MSWindows";  // static text
  std::int32_t deviceClass = 1;    // 1 raster display, 3 raster printer, 4 plotter/metafile, 5 character stream
  std::int32_t penKind = 49;       // 49: a device with coloured pens
  std::int32_t colorCount = 7;     // usable trace colours + 1
  std::int32_t width = 640;
  std::int32_t height = 480;
  std::int32_t originX = 0;        // added to every x drawn
  std::int32_t originY = 0;        // added to every y drawn
  double xPixelsPerInch = 71.12;
  double yPixelsPerInch = 76.8;
  std::int32_t cellUnit = 16;
  std::int32_t cellUnitY = 8;
  std::int32_t charWidth = 8;      // character cell of the plot font
  std::int32_t charHeight = 16;
};

// What an axis links to besides its numbers; the x axis's XAxisData (the x
// data of the shown sections) derives from it.
class AxisData {
 public:
  virtual ~AxisData();
  // A new copy, or null (the base has nothing to copy).
  virtual AxisData* Clone() const;
  // Drops the data references the object holds (the base holds none).
  virtual void ReleaseData();
};

// An x axis or a y axis.
class PlotAxis {
 public:
  // A copy of source (CopyFrom), or the defaults for null.
  explicit PlotAxis(const PlotAxis* source);
  ~PlotAxis();
  PlotAxis(const PlotAxis&) = delete;
  PlotAxis& operator=(const PlotAxis&) = delete;

  // Deletes the dataLink and every trace, frees the trace array.
  void Clear();
  void Assign(const PlotAxis& source);
  // Deep copy; a copy that fails falls back to the defaults (nothing
  // half-copied remains). Returns false then.
  bool CopyFrom(const PlotAxis& source);
  void SetDefaults();
  // Every scalar field (traceCount included) from source; traces and
  // dataLink are left as they are.
  void CopyScalars(const PlotAxis& source);
  // Every scalar field compared; traces and dataLink are not.
  bool Equals(const PlotAxis& other) const;

  double worldStart = 0;     // world value at deviceStart
  double worldEnd = 0;       // world value at deviceEnd
  double fullMin = 0, fullMax = 0;
  double rangeMin = 0;       // range found last by automatic scaling
  double rangeMax = 0;
  double stepMantissa = 0;   // linear: 1 2 4 5 10 20; log: ratio per division
  double userMin = 0;        // REFMIN
  double userMax = 0;        // REFMAX
  char userUnit = ' ';
  char unit = ' ';
  std::int32_t deviceStart = 0;
  std::int32_t deviceEnd = 0;
  std::int32_t divisions = 0;
  std::int16_t rangeMode = kRangeNone;
  std::int16_t logScale = 0;
  std::int16_t tickPrecision = 0;
  std::int16_t labelWidth = 0;
  std::int16_t endLabels = 0;
  std::int16_t spareFlag = 0;
  std::int16_t traceCount = 0;
  std::int16_t savedRangeMode = kRangeNone;
  std::int16_t savedLogScale = 0;
  double savedUserMin = 0;
  double savedUserMax = 0;
  double savedRangeMin = 0, savedRangeMax = 0;
  char savedUnit = ' ';
  PlotTrace** traces = nullptr;  // traceSlots slots; from traceCount on null
  std::int32_t traceSlots = 0;
  std::int16_t xMode = kXModeNormal;
  std::int16_t performance = 0;
  std::int16_t digitalNameSize = 0;
  double fourierLimit = 0;
  AxisData* dataLink = nullptr;  // owned
};

struct GoalArgRecord {
  char* expression;
  std::int16_t argIndex;
  std::int16_t dbFlag;
};

struct TraceMark {
  char* label;
  double x;
  double y;
};

// A trace's values: doubles, or a lent block of floats (a column held as
// the file stores it), each read as the double it is exactly. Readers that
// walk every value take the block as it is held (Visit), so a loop over
// floats is a loop of its own, without a test per value.
class TraceValueBlock {
 public:
  TraceValueBlock() = default;
  TraceValueBlock(std::nullptr_t) {}
  TraceValueBlock(double* values) : doubles_(values) {}
  // Values only read through the block (a histogram's, a column's).
  TraceValueBlock(const double* values) : doubles_(const_cast<double*>(values)) {}
  static TraceValueBlock OfFloats(const float* values) {
    TraceValueBlock b;
    b.floats_ = values;
    return b;
  }
  double operator[](std::ptrdiff_t i) const {
    return floats_ ? static_cast<double>(floats_[i]) : doubles_[i];
  }
  explicit operator bool() const { return doubles_ != nullptr || floats_ != nullptr; }
  // The values as doubles, null while they are floats (or there are none).
  double* Doubles() const { return doubles_; }
  const float* Floats() const { return floats_; }
  const void* Address() const { return floats_ ? static_cast<const void*>(floats_) : doubles_; }
  // The first n values as doubles of their own.
  std::vector<double> Widened(std::int32_t n) const {
    std::vector<double> out(*this && n > 0 ? static_cast<std::size_t>(n) : 0);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = (*this)[static_cast<std::ptrdiff_t>(i)];
    return out;
  }
  // f applied to the values as they are held: a const float* or a const double*.
  template <class F>
  decltype(auto) Visit(F&& f) const {
    if (floats_) return f(floats_);
    return f(static_cast<const double*>(doubles_));
  }
  friend bool operator==(const TraceValueBlock& a, const TraceValueBlock& b) {
    return a.doubles_ == b.doubles_ && a.floats_ == b.floats_;
  }
  friend bool operator==(const TraceValueBlock& a, const double* b) { return !a.floats_ && a.doubles_ == b; }
  friend bool operator==(const TraceValueBlock& a, std::nullptr_t) { return !a; }

 private:
  double* doubles_ = nullptr;
  const float* floats_ = nullptr;
};

// An analog trace or an x variable. Everything it points to is its own,
// but for lent values (TraceValuesLend).
struct PlotTrace {
  std::int16_t kind;        // 1 trace from an expression (also the x variable), 3 performance trace
  std::int16_t selected;
  char* text;               // the expression as entered
  char* evalExpression;
  std::int32_t traceLimit;
  std::int32_t codeListCount;
  std::int32_t** codeLists;  // each ended by -1
  std::int32_t constCount;
  double* constants;
  std::int32_t goalArgCount;
  GoalArgRecord* goalArgs;
  char unitLetter;
  double cachedMin;
  double cachedMax;
  std::int32_t pointCount;
  std::int32_t sourceRowCount;
  std::int32_t symbolX, symbolY;  // legend symbol (device)
  std::int32_t legendX, legendY;  // legend name start and row middle (device)
  TraceValueBlock values;         // pointCount values; null until computed
  std::int16_t dataWord;          // +1 rising, -1 falling x values
  std::int32_t goalArgIndex;      // -1, or the argument index of a temporary argument trace
  std::int32_t markCount;
  TraceMark* marks;               // kMaxTraceMarks slots once made
  Histogram* histogram;
  char* extraText;
  char savedUnitLetter;           // the x variable's unit letter while the Fourier view is on
  std::int16_t linkFlag;
  std::int32_t* penToggles;       // point indices, ended by kPenToggleEnd
  char* label;                    // legend name instead of text when set
  std::int32_t colorIndex;        // -1 automatic
  // Read by a program that draws its traces itself (plot/render/
  // draw_hooks.h): bit 0 drawn (set when made), bit 4 drawn without
  // reporting the errors of its evaluation.
  std::int16_t displayFlags;
};

// A new trace: all zero but goalArgIndex and colorIndex (-1) and
// displayFlags (1, drawn); null when no storage is left.
PlotTrace* TraceNew();
// Deep copy, or null (nothing half-made is left).
PlotTrace* TraceCopy(const PlotTrace* trace);
void TraceFree(PlotTrace* trace);

// A trace's values may be lent instead of its own: the first values of a
// block that another record keeps (a data column's), which keeper holds
// alive while any trace shows it. Lent values are never written through a
// trace: whatever writes or regrows a trace's values in place makes them
// its own first (TraceValuesOwn). A copy of a trace shares what it was lent.
// The trace's values before are released; its point count becomes count.
void TraceValuesLend(PlotTrace* trace, const double* values, std::int32_t count, std::shared_ptr<const void> keeper);
void TraceValuesLend(PlotTrace* trace, const float* values, std::int32_t count, std::shared_ptr<const void> keeper);
bool TraceValuesAreLent(const TraceValueBlock& values);
// A lent block never changes while it is lent: the range of its first n
// values found once (TraceValuesLentRangeKeep) serves every later ask for
// the same n, by any trace that shows it, until the last one lets go.
bool TraceValuesLentRange(const TraceValueBlock& values, std::int32_t n, double* min, double* max);
void TraceValuesLentRangeKeep(const TraceValueBlock& values, std::int32_t n, double min, double max);
// Frees values of a trace's own, or lets go of lent ones.
void TraceValuesRelease(const TraceValueBlock& values);
// The trace's values as its own doubles (a copy of lent ones): the values,
// or null when no storage is left (the trace as it was).
double* TraceValuesOwn(PlotTrace* trace);
// A count that moves whenever trace values may have been written or
// replaced: TraceCopy and TraceFree move it, and so does every routine
// outside that writes a trace's values or gives it others. A result found
// from values while the count stays the same still holds for them.
void TraceValuesChanged();
std::uint64_t TraceValuesEpoch();

// While one lives (they nest), the host may keep the range of all values of
// an array it scanned and answer it again for the same values, until trace
// values are written or replaced (TraceValuesEpoch): laying a window out
// asks the x variable's range and each trace's several times over. The
// count moves when the outermost one is made and when it goes, so nothing
// kept serves outside it.
class TraceRangesOnce {
 public:
  TraceRangesOnce();
  ~TraceRangesOnce();
  TraceRangesOnce(const TraceRangesOnce&) = delete;
  TraceRangesOnce& operator=(const TraceRangesOnce&) = delete;
};
bool TraceRangesOnceActive();

// Earlier views of a plot: eight f64 each (x min, x max, three y minima,
// three y maxima), grown in blocks of 20.
struct ViewHistory {
  double (*records)[8];
  std::int32_t count;
  std::int32_t capacity;
};
ViewHistory* ViewHistoryNew();
void ViewHistoryFree(ViewHistory* history);

// The digital part of a plot: named digital traces in character rows.
struct DigitalArea {
  // A copy of source (each trace copied; slots up to maxDigitalTraces null),
  // or the defaults for null. ok() tells whether the copy succeeded.
  explicit DigitalArea(const DigitalArea* source);
  ~DigitalArea();
  DigitalArea(const DigitalArea&) = delete;
  DigitalArea& operator=(const DigitalArea&) = delete;
  bool ok() const { return !failed; }
  // Deletes every trace (traceCount 0); the array stays.
  void DeleteTraces();

  std::int32_t rowsTotal = 0;
  std::int32_t rows = 0;       // SIZE
  std::int32_t percent = 33;   // PCT
  std::int32_t firstTrace = 0; // TOP
  std::int32_t currentTrace = 0;
  std::int32_t traceCount = 0;
  std::int32_t totalRows = 0;
  std::int32_t rowOffset = 0;
  std::int32_t topRow = 0;
  DigitalTrace** traces = nullptr;  // traceSlots slots
  std::int32_t traceSlots = 0;
  PlotAxis rowAxis{nullptr};  // world 0 .. rows over the digital rows
  bool failed = false;        // the construction ran out of storage
};

struct Plot {
  std::int32_t left, bottom, right, top;  // device rectangle
  std::int32_t analogTop;
  std::int16_t digitalMode;   // 0 analog only, 1 digital only, 2 both
  std::int16_t startsGroup;   // owns its x axis and x variable
  PlotAxis* xAxis;            // shared by the group
  PlotTrace* xVariable;       // shared by the group
  PlotAxis* yAxes[kMaxYAxes];
  std::int16_t yAxisCount;
  std::int16_t currentYAxis;
  std::int32_t labelColumns;  // characters of the y label column, equal over the group
  std::int32_t yAxisX[kMaxYAxes];
  char* yAxisTitles[kMaxYAxes];
  DigitalArea* digital;
  Plot* linkedPlots[2];       // owned
  std::int16_t fromPerformance;
  PlotWindow* window;         // shared by all plots of a window
  ViewHistory* viewHistory;
};

// The window's records.
struct PlotWindowData {
  PlotWindowData();
  ~PlotWindowData();
  PlotWindowData(const PlotWindowData&) = delete;
  PlotWindowData& operator=(const PlotWindowData&) = delete;

  std::int16_t cursorsOn = 0;
  std::int16_t markDataPoints = 0;
  std::int16_t displayEval = 0;
  std::int16_t saveEval = 0;
  std::int16_t traceColorMode = 0;  // 0 NORMAL, 1 YAXIS, 2 SEQUENTIAL, 3 FILE
  std::int16_t hiliteErrorStates = 0;
  std::int16_t dgtlNameLeftJustify = 1;
  std::int32_t printerLineWidth = 1;
  std::int32_t macroExpansionLimit = 10000;
  std::int16_t histDivisions = 0;
  std::int16_t histShowStats = 0;
  std::int16_t plotsCrowded = 0;
  PlotDevice* device;               // owned
  std::int32_t currentColor = 0;
  std::int16_t maxTracesPerAxis = 0;
  std::int16_t maxDigitalTraces = 0;
  std::int16_t plotCount = 0;
  std::int16_t currentPlot = 0;
  std::int32_t rightMarginChars = 0;
  std::int32_t topRows = 0;
  std::int32_t bottomRows = 0;
  double markUnit = 0;              // device units per symbol unit
  double divisionInches = 1.5;      // wanted division length
  double symbolSpacingInches = 1.5; // distance between trace symbols
  std::int32_t traceSymbols = 0;    // 0 NEVER, 1 AUTO, 2 ALWAYS
  Plot* plots[kMaxPlots] = {};
  char* title = nullptr;
  SelectionOutline* selectionList = nullptr;  // owned
  std::int32_t mouseState = 14;
  std::int32_t scrollBars = 10;     // 8 always, 9 never, 10 auto
  std::int16_t dataLimited = 0;
  double runEndX = 0;
  double fileXMin = 0;
  double fileXMax = 0;
  PlotLabel* labels = nullptr;                // owned, newest first
  std::int16_t labelPlot = 0;
  std::int16_t labelAxis = 0;
};

struct CursorRecord {
  double* xValues;
  TraceValueBlock yValues;
  std::int32_t analogTrace;
  std::int32_t deviceX;
  std::int32_t deviceY;
  std::uint32_t digitalOn;
  double x;
  double y;
  std::int32_t pointIndex;
  std::int32_t firstVisible;
  std::int32_t lastVisible;
  std::int32_t eventIterator[4];
  std::int32_t analogPlot;   // -1 none
  std::int32_t digitalPlot;  // -1 none
  std::int32_t xDirection;
  std::int32_t digitalTrace;
  std::uint32_t analogOn;
  std::int32_t digitalY;
  std::uint32_t active;
  std::int32_t yAxisIndex;
};

struct CursorState {
  CursorState();
  std::int32_t lastDeviceX = 0;
  std::int32_t lastDeviceY = 0;
  std::int32_t created = 1;
  CursorRecord cursors[2];
};

// The engine's current window. The viewer gives the address of its own
// current-context slot at start-up; the engine only saves and switches the
// slot's content.
struct PlotEngineCurrent {
  PlotWindowData* windowData = nullptr;
  CursorState* cursors = nullptr;
  void** viewerContextSlot = nullptr;
};
extern PlotEngineCurrent g_plotCurrent;

inline PlotWindowData* CurrentPlotData() { return g_plotCurrent.windowData; }
// The current plot window's device; the records must exist.
PlotDevice& CurrentDevice();

// --- plots -------------------------------------------------------------------

// Kinds of plot (PlotCreate).
constexpr int kPlotAnalog = 0;
constexpr int kPlotDigitalOnly = 1;
constexpr int kPlotBoth = 2;

// A new plot on xAxis and xVariable, or null after the message "Not enough
// memory for another plot!" (nothing half-made remains).
Plot* PlotCreate(PlotAxis* xAxis, PlotTrace* xVariable, int kind, int startsGroup, int noWindow, const char* title,
                 int windowArgument);
// Frees a plot of the current window with what only it owns.
void PlotFree(Plot* plot);
// A windowless plot that owns copies of source's x axis and x variable
// (what a plot keeps of an x axis it gave up), or null when storage ran
// out.
Plot* PlotXAxisHolderCopy(const Plot& source);
// Empties the current window to one empty plot.
void PlotWindowReset();
// First and last plot index of the group of plot index.
void PlotGetGroup(int index, int* first, int* last);
int PlotsShareXVariable(int a, int b);
int PlotCountXVariableUsers(const PlotTrace* trace);

// The trace at position (counted over the y axes of the plot in order) and
// its y axis; null when there is none.
PlotTrace* PlotTraceAt(const Plot* plot, int position, int* axisIndex = nullptr, int* indexOnAxis = nullptr);
// Number of analog traces over all y axes.
int PlotTraceTotal(const Plot* plot);
