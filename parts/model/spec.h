// A part's spec curves: the data-sheet characteristics the user enters
// (points and named values) and, for each, the model trace computed from the
// current parameters. Each device kind derives its own spec class with its
// fixed set of curves (copied from the kind's static tables) and the model
// equations of its traces (getTraceData).
#pragma once

#include <functional>

#include "platform/window/wintypes_ui.h"
#include <string>
#include <vector>

class device;

// Most family values one model trace carries; the stored text and the Add
// Traces entry share it.
constexpr int kTraceFamilyCapacity = 10;
// Most points one stored spec line may hold (a line with more is refused).
constexpr int kSpecLinePointLimit = 79;
// Points written on one stored spec line before the label starts a new one.
constexpr int kSpecPointsPerLine = 9;
// The message (spec_curves.kres) of a curve whose named values are not the
// ones its kind gives it: shown by the reader of a stored line and by the
// kinds' steps.
constexpr unsigned kTextSpecValueCount = 12071;

// One named value of a curve ("IRM=1.0000E-3").
struct specValue {
  const char* name;
  double value;
  double lowerLimit;
  double upperLimit;
  double signFlag;  // non-zero: negated for a P-type part
};

struct specCurve {
  const char* label;   // key in the stored text ("IF")
  const char* title;   // spec list and trace title ("Forward Current")
  int entryKind;       // 1 a table of (x, y) points, 2 named values only
  const char* xName;   // column names of the point table
  const char* yName;
  std::vector<double> x;  // the entered points; pointCount of them
  std::vector<double> y;
  int pointCount;
  double xMin, xMax, yMin, yMax;  // limits for entered values
  int valueCount;
  specValue* values;   // valueCount entries; in a part: the part's own copy
  int fitted;          // 1 once an extraction used the curve
  // Whether the entry limits of x and of y are negated for a P-type part
  // (0: the limits as stored).
  int xLimitsFollowPolarity = 0;
  int yLimitsFollowPolarity = 0;
};

struct specTrace {
  const char* title;   // equals the curve's title
  const char* yLabel;
  int valueCount;      // family values in values
  int pointCount;      // model points per family value
  int yLog;
  int xLog;
  int kindFlag;        // sign rule of the x range: 1 polarity's, -1 opposite, 0 as stored
  double xMin, xMax;
  const char* xLabel;
  int xUnit;           // unit letter of x
  int labelFlag;       // temperature family: 1 each label carries its temperature
  int traceOption;     // < 0 temperatures in Celsius; >= 0 values of familyParam
  int familyParam;
  double values[kTraceFamilyCapacity];
  int yRangeMode;      // 2 fixed yMin .. yMax, 3 automatic
  double yMin, yMax;
  int paramIndexes[8];
};

class spec {
 public:
  // count curves and traces copied from a kind's tables; each curve's named
  // values become the part's own copy.
  spec(const specCurve* curveTable, const specTrace* traceTable, int count);
  virtual ~spec();
  spec(const spec&) = delete;
  spec& operator=(const spec&) = delete;

  // Computes and draws the model traces of the curve titled title; the
  // point count, or -1. The base has no model equations.
  virtual int getTraceData(const char* title);

  // Opens the entry dialog of curve index (points for entryKind 1, named
  // values otherwise); a result other than Cancel (2) counts as changed
  // data. The dialog's result, -1 for an index out of range.
  int editSpec(int index);
  // Hands the points of the curve titled title (null: from the current
  // window's caption) to the current plot window as its data points; their
  // count, or the count of curves when no curve has that title.
  int selectSpecData(const char* title);
  // Adds every curve's title to a list box and selects the first line.
  void fillSpecTitles(HWND listBox) const;
  // The trace titled title; a null title is read from the current plot
  // window's caption. Null when none.
  specTrace* findTrace(const char* title);
  // The curve titled title (exact), -1 when none.
  int findCurve(const char* title) const;
  void updateXAxis(const char* title, int xLog, double xMin, double xMax);
  void updateYAxis(const char* title, int yRangeMode, int yLog, double yMin, double yMax);
  // For polarity <= 0 negates the named values whose sign flag is set.
  void mirrorForPolarity(int polarity);

  // Appends the spec block and the trace block of the stored text.
  void writeSpecText(std::string& out) const;
  // One upper-cased line of the spec block, one of the trace block.
  void parseSpec(const char* line);
  // Around the lines of one stored spec block: inside it, the points of a
  // curve that has named values wait for the line that gives them; at the
  // end of the block a curve whose lines gave points but never its named
  // values shows 12071 and keeps the points it had.
  void beginSpecBlock();
  void endSpecBlock();
  // Around the reading of a whole part text: a text whose type makes the
  // part of the other polarity gives it that polarity's named values, so
  // the values of the curves it did not give are mirrored once, as a new
  // part of that polarity has them; values read keep their stored sign.
  void beginTextRead();
  void polarityReadAs(int before, int after);
  void parseTrc(const char* line);

  // Replaces a curve's points (the entry dialogs replace them whole).
  void setPoints(int index, const double* xs, const double* ys, int n);

  int count = 0;
  std::vector<specCurve> curves;
  std::vector<specTrace> traces;
  // The part the curves belong to: marked modified when read or entered
  // data change it. Null while the spec stands alone.
  device* owner = nullptr;

 private:
  void dataChanged();
  void appendPoints(specCurve& curve, const std::vector<double>& xs, const std::vector<double>& ys);
  std::vector<std::vector<specValue>> ownValues_;
  // Inside a stored spec block: per curve, points read from lines without
  // the curve's named values, not yet the curve's, and whether a line gave
  // the named values.
  bool inSpecBlock_ = false;
  std::vector<std::vector<double>> waitingX_, waitingY_;
  std::vector<char> valuesRead_;
  // Since beginTextRead: per curve, whether a line stored its named values.
  std::vector<char> valuesOfText_;
};

// The entry dialogs of spec curves, supplied by the model editor's frame:
// each runs modally on the curve of part (null: a spec standing alone) and
// answers 1 (OK) or 2 (Cancel).
class specEntryDialogs {
 public:
  virtual ~specEntryDialogs();
  virtual int editPoints(specCurve& curve, device* part) = 0;
  virtual int editValues(specCurve& curve, device* part) = 0;
};
// The dialogs editSpec runs; until they are set it says that the program
// has none and answers Cancel.
void useSpecEntryDialogs(specEntryDialogs* dialogs);

// Called whenever entered or read spec data change a part: the device
// manager clears its flag that the parameters match the spec data. Empty
// until the device manager sets it.
std::function<void()>& specDataChangedHook();

// A plot window's caption reduced to the curve title it shows: the text
// behind the first "- " (or behind the next hyphen followed by a blank),
// else the whole caption.
std::string traceTitleOfCaption(const std::string& caption);
